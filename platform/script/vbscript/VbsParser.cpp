/*
 * Builds syntax trees from the lexer's tokens by recursive descent. The functions at the end of
 * the file split the text into lines for a Source and then run a Parser, whose constructor
 * tokenizes the whole text before any parsing. Statements nest through ParseBlock; expressions go
 * down one method per precedence level until ParsePrimary. Names from Dim and Const are gathered
 * in the Scope of the procedure or global code being parsed, while m_withDepth and m_nesting
 * follow the recursion. An error throws SyntaxError and ends the parse; there is no recovery.
 */
#include "VbsParser.h"

#include <algorithm>
#include <initializer_list>

#include "VbsErrors.h"
#include "VbsLexer.h"
#include "VbsStack.h"

namespace vbscript {

namespace {

// Words that end an expression or start a statement, never names of variables.
const char16_t* const kReserved[] = {
    u"and",  u"byref",  u"byval",  u"call",     u"case",    u"class",  u"const", u"dim",    u"do",
    u"each", u"else",   u"elseif", u"end",      u"eqv",     u"erase",  u"exit",  u"for",    u"function",
    u"if",   u"imp",    u"in",     u"is",       u"loop",    u"mod",    u"new",   u"next",   u"not",
    u"on",   u"option", u"or",     u"preserve", u"private", u"public", u"redim", u"select", u"set",
    u"sub",  u"then",   u"to",     u"until",    u"wend",    u"while",  u"with",  u"xor",
};

// Splits at \r\n, \r or \n, as the lexer counts lines, so that the line numbered n is lines[n -
// startLine]. There is at least one entry, and a text that ends in a line end gets an empty last
// one.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

std::shared_ptr<Source> MakeSource(const std::u16string& text, ULONG startLine) {
  auto source = std::make_shared<Source>();
  source->lines = SplitLines(text);
  source->startLine = startLine;
  return source;
}

// How deep a text may nest: parentheses, operands of - and Not, blocks, and the members and
// calls of a chain each take a level. Trees are walked by recursion, so this bounds the stack
// that parsing and running a text take.
constexpr int kMaxNesting = 400;
// A thread whose stack runs short stops earlier, with the same error.
constexpr size_t kParseStackReserve = 256 * 1024;

class Parser {
 public:
  // Tokenizing happens here, so a bad character late in the text is reported before a grammar
  // error near its start.
  Parser(const std::u16string& text, ULONG startLine, std::shared_ptr<Source> source)
      : m_tokens(Tokenize(text, startLine)), m_source(std::move(source)) {}

  Program ParseProgram() {
    Program program;
    program.source = m_source;
    // Lets ParseBlock add procedures found inside blocks of global code. ParseBody leaves
    // m_program null, which makes such procedures an error there.
    m_program = &program;
    Scope scope{&program.declared, &program.constants};
    m_scope = &scope;
    for (;;) {
      SkipStatementEnds();
      if (Peek().kind == TokenKind::End) break;
      if (IsWord(u"option")) {
        // The option, procedure and class parsers consume their own statement end; only a plain
        // statement needs the ExpectStatementEnd below.
        ParseOptionExplicit();
      } else if (IsProcedureStart(false)) {
        program.procedures.push_back(ParseProcedure(false));
      } else if (IsWord(u"class")) {
        program.classes.push_back(ParseClass());
      } else {
        program.globalCode.push_back(ParseStatement());
        ExpectStatementEnd();
      }
    }
    return program;
  }

  // Parses a text that is only a body, with no header and no End line. With no end words
  // ParseBlock stops only at the end of the text, and a Sub, Function or Class inside it is an
  // error.
  std::unique_ptr<Procedure> ParseBody(const std::u16string& name) {
    auto procedure = std::make_unique<Procedure>();
    procedure->name = name;
    procedure->key = FoldName(name);
    procedure->line = Peek().line;
    procedure->source = m_source;
    Scope scope{&procedure->declared, &procedure->constants};
    m_scope = &scope;
    procedure->body = ParseBlock({});
    if (Peek().kind != TokenKind::End) Fail(kExpectedStatement);
    return procedure;
  }

  // The text must hold exactly one expression; line ends and colons around it are ignored, but
  // anything else left over is an error.
  ExprPtr ParseWholeExpression() {
    SkipStatementEnds();
    ExprPtr expr = ParseExpr();
    SkipStatementEnds();
    if (Peek().kind != TokenKind::End) Fail(kExpectedEndOfStatement);
    return expr;
  }

 private:
  // Tokens.
  const Token& Peek(size_t ahead = 0) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }
  const Token& Next() {
    const Token& token = Peek();
    // Never moves past the closing End token, so Peek stays valid however often a parser asks for
    // more.
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    return token;
  }
  [[noreturn]] void Fail(LONG number) const { throw SyntaxError{number, Peek().line, Peek().column}; }

  // The word must be given in lower case, as only the token's side is folded. A string literal
  // with the same text does not match, because the token's kind is checked first.
  bool IsWord(const char16_t* word, size_t ahead = 0) const {
    const Token& token = Peek(ahead);
    return token.kind == TokenKind::Identifier && FoldName(token.text) == word;
  }
  bool IsSymbol(const char16_t* symbol) const { return Peek().kind == TokenKind::Symbol && Peek().text == symbol; }
  bool AcceptWord(const char16_t* word) {
    if (!IsWord(word)) return false;
    Next();
    return true;
  }
  bool AcceptSymbol(const char16_t* symbol) {
    if (!IsSymbol(symbol)) return false;
    Next();
    return true;
  }
  void ExpectWord(const char16_t* word, LONG error) {
    if (!AcceptWord(word)) Fail(error);
  }
  void ExpectSymbol(const char16_t* symbol, LONG error) {
    if (!AcceptSymbol(symbol)) Fail(error);
  }
  bool AtStatementEnd() const { return Peek().kind == TokenKind::StatementEnd || Peek().kind == TokenKind::End; }
  // End Sub, End Function, End Property and End Class also end the statement before them on
  // their line (Sub S() x = 1 End Sub).
  bool AtProcedureOrClassEnd() const {
    return IsWord(u"end") &&
           (IsWord(u"sub", 1) || IsWord(u"function", 1) || IsWord(u"property", 1) || IsWord(u"class", 1));
  }
  // At the end of the text or at End Sub and the like nothing is consumed, so the caller that
  // opened the procedure or class still finds its End.
  void ExpectStatementEnd() {
    if (Peek().kind == TokenKind::End || AtProcedureOrClassEnd()) return;
    if (Peek().kind != TokenKind::StatementEnd) Fail(kExpectedEndOfStatement);
    Next();
  }
  void SkipStatementEnds() {
    while (Peek().kind == TokenKind::StatementEnd) Next();
  }
  // A line end, not a ':' (block forms of If start a new line after Then).
  bool AtLineEnd() const {
    return Peek().kind == TokenKind::End || (Peek().kind == TokenKind::StatementEnd && Peek().text.empty());
  }

  // Words such as step, error, property, default and explicit are not in the table: they have a
  // meaning only in certain places, and elsewhere a script may use them as names.
  static bool IsReserved(const std::u16string& key) {
    return std::find_if(std::begin(kReserved), std::end(kReserved), [&](const char16_t* w) { return key == w; }) !=
           std::end(kReserved);
  }

  std::u16string ExpectName() {
    if (Peek().kind != TokenKind::Identifier || IsReserved(FoldName(Peek().text))) Fail(kExpectedIdentifier);
    return Next().text;
  }

  // Takes the position of the current token, so statement parsers call it before they consume
  // their keyword.
  template <typename Node>
  std::unique_ptr<Node> Make() {
    auto node = std::make_unique<Node>();
    node->line = Peek().line;
    if constexpr (std::is_base_of_v<Stmt, Node>) node->column = Peek().column;
    return node;
  }

  // Declarations.
  void ParseOptionExplicit() {
    Next();
    ExpectWord(u"explicit", kExpectedIdentifier);
    // The Source is shared with the procedures of this text, so the option also holds for those
    // parsed before this line.
    m_source->optionExplicit = true;
    ExpectStatementEnd();
  }

  // Looks ahead without consuming. at is the index of the word after the modifiers: 0 for Sub, 1
  // for Private Sub, 2 for Public Default Function in a class. Public x gives false and is left to
  // be parsed as a variable.
  bool IsProcedureStart(bool inClass) const {
    size_t at = (IsWord(u"public") || IsWord(u"private")) ? 1 : 0;
    if (inClass && at == 1 && IsWord(u"default", 1)) at = 2;
    return IsWord(u"sub", at) || IsWord(u"function", at) || (inClass && IsWord(u"property", at));
  }

  // [Public [Default] | Private] Sub, Function or (in a class) Property Get/Let/Set.
  std::unique_ptr<Procedure> ParseProcedure(bool inClass) {
    auto procedure = std::make_unique<Procedure>();
    if (AcceptWord(u"public"))
      procedure->isDefault = AcceptWord(u"default");
    else if (AcceptWord(u"private"))
      procedure->isPublic = false;
    // Taken after the modifiers, at the word Sub, Function or Property.
    procedure->line = Peek().line;
    procedure->source = m_source;
    const char16_t* end = u"sub";
    LONG endError = kExpectedSub;
    if (AcceptWord(u"function")) {
      procedure->what = ProcedureKind::Function;
      end = u"function";
      endError = kExpectedFunction;
    } else if (inClass && AcceptWord(u"property")) {
      // Get, Let or Set must follow. Fail throws, so the value after the comma only gives the
      // expression its type.
      procedure->what = AcceptWord(u"get")   ? ProcedureKind::PropertyGet
                        : AcceptWord(u"let") ? ProcedureKind::PropertyLet
                        : AcceptWord(u"set") ? ProcedureKind::PropertySet
                                             : (Fail(kExpectedLetSetGet), ProcedureKind::Sub);
      end = u"property";
      endError = kExpectedProperty;
    } else {
      ExpectWord(u"sub", kExpectedSub);
    }
    // A Property Get returns a value as a Function does; Let and Set do not.
    procedure->isFunction = procedure->what == ProcedureKind::Function || procedure->what == ProcedureKind::PropertyGet;
    procedure->name = ExpectName();
    procedure->key = FoldName(procedure->name);
    if (AcceptSymbol(u"(")) {
      if (!IsSymbol(u")")) {
        do procedure->parameters.push_back(ParseParameter());
        while (AcceptSymbol(u","));
      }
      ExpectSymbol(u")", kExpectedRParen);
    }
    // The body may start on the line of the header.
    bool outer = m_inProcedure;
    // A procedure can stand inside a block of global code, so the outer scope is put back
    // afterwards. Otherwise later Dim names would go to the procedure's lists, through a pointer
    // to a local that no longer exists.
    Scope* outerScope = m_scope;
    Scope scope{&procedure->declared, &procedure->constants};
    m_inProcedure = true;
    m_scope = &scope;
    procedure->body = ParseBlock({u"end"});
    m_inProcedure = outer;
    m_scope = outerScope;
    ExpectWord(u"end", kExpectedEnd);
    // The closing word must match the header: a Function closed by End Sub fails with the error
    // for a missing Function.
    ExpectWord(end, endError);
    ExpectStatementEnd();
    return procedure;
  }

  // Class Name, its variables (Dim, Public, Private) and procedures, End Class.
  std::shared_ptr<const ClassDecl> ParseClass() {
    Next();
    auto decl = std::make_shared<ClassDecl>();
    decl->source = m_source;
    decl->name = ExpectName();
    decl->key = FoldName(decl->name);
    ExpectStatementEnd();
    for (;;) {
      SkipStatementEnds();
      if (AcceptWord(u"end")) {
        ExpectWord(u"class", kExpectedClass);
        ExpectStatementEnd();
        return decl;
      }
      // Tested before the variables, since Public and Private can begin either a procedure or a
      // variable.
      if (IsProcedureStart(true)) {
        decl->members.push_back(ParseProcedure(true));
        continue;
      }
      // Read before the word is consumed. Dim in a class declares a public variable, like Public.
      bool isPublic = !IsWord(u"private");
      if (!AcceptWord(u"dim") && !AcceptWord(u"public") && !AcceptWord(u"private")) Fail(kExpectedEnd);
      // Fields go straight to the class through ParseDimVariable, not through ParseDim, so they
      // never enter a Scope as local or global names.
      do decl->fields.push_back({ParseDimVariable(StmtKind::Dim), isPublic});
      while (AcceptSymbol(u","));
      ExpectStatementEnd();
    }
  }

  Parameter ParseParameter() {
    Parameter parameter;
    if (AcceptWord(u"byval"))
      parameter.byVal = true;
    else
      AcceptWord(u"byref");
    parameter.key = FoldName(ExpectName());
    // Empty parentheses after a parameter are accepted, but nothing records them: Sub S(a())
    // parses the same as Sub S(a).
    if (AcceptSymbol(u"(")) ExpectSymbol(u")", kExpectedRParen);
    return parameter;
  }

  // Statements up to one that starts with a word of ends (not consumed).
  Block ParseBlock(std::initializer_list<const char16_t*> ends) {
    Block block;
    for (;;) {
      SkipStatementEnds();
      // The end of the text also ends a block without an error here. The caller then asks for its
      // closing word and reports the one that is missing, such as Next or Loop.
      if (Peek().kind == TokenKind::End) return block;
      for (const char16_t* end : ends)
        if (IsWord(end)) return block;
      // Option and Class belong to the top level only. A procedure may not stand inside another
      // one, nor in a text parsed by ParseBody.
      if (IsWord(u"option") || IsWord(u"class") || (IsProcedureStart(false) && (m_inProcedure || !m_program)))
        Fail(kExpectedStatement);
      // A procedure written in a block of global code is defined whether the block runs or not.
      if (IsProcedureStart(false)) {
        m_program->procedures.push_back(ParseProcedure(false));
        continue;
      }
      // A closing word that does not belong to this block comes here and fails in ParseStatement
      // as a reserved word, so a Loop inside an open For gives the error for an expected
      // statement.
      block.push_back(ParseStatement());
      ExpectStatementEnd();
    }
  }

  StmtPtr ParseStatement() {
    // One level per statement, held while the blocks inside it are parsed, so nested blocks add
    // up.
    Nested nested(*this);
    if (AtWithMember()) return ParseAssignOrCall();
    if (Peek().kind != TokenKind::Identifier) Fail(kExpectedStatement);
    std::u16string word = FoldName(Peek().text);
    if (word == u"dim") return ParseDim(StmtKind::Dim);
    if (word == u"public" || word == u"private") {
      // Public Const and Private Const drop the modifier. word still holds the modifier
      // afterwards, which is why Const is tested below on the current token and not on word.
      if (IsWord(u"const", 1))
        Next();
      else
        return ParseDim(StmtKind::Dim);
    }
    if (word == u"redim") return ParseDim(StmtKind::ReDim);
    if (IsWord(u"const")) return ParseConst();
    if (word == u"erase") return ParseErase();
    if (word == u"set") return ParseSet();
    if (word == u"call") return ParseCall();
    if (word == u"if") return ParseIf();
    if (word == u"select") return ParseSelect();
    if (word == u"for") return IsWord(u"each", 1) ? ParseForEach() : ParseFor();
    if (word == u"do") return ParseDo();
    if (word == u"while") return ParseWhile();
    if (word == u"exit") return ParseExit();
    if (word == u"on") return ParseOnError();
    if (word == u"with") return ParseWith();
    // property is not a reserved word, so only with Get, Let or Set after it is it taken for a
    // misplaced property; property = 1 goes on as an assignment.
    if (word == u"property" && (IsWord(u"get", 1) || IsWord(u"let", 1) || IsWord(u"set", 1))) Fail(kMustBeInsideClass);
    if (word == u"stop") {
      auto stop = Make<StopStmt>();
      Next();
      return stop;
    }
    // A reserved word that starts no statement, such as Then or a stray Next, ends here. Other
    // words are the start of an assignment or a call.
    if (IsReserved(word)) Fail(kExpectedStatement);
    return ParseAssignOrCall();
  }

  StmtPtr ParseDim(StmtKind kind) {
    auto dim = Make<DimStmt>();
    dim->kind = kind;
    Next();
    if (kind == StmtKind::ReDim) dim->preserve = AcceptWord(u"preserve");
    do dim->variables.push_back(ParseDimVariable(kind));
    while (AcceptSymbol(u","));
    // Dim names are also listed per scope, apart from where the statement stands in the tree.
    // ReDim adds nothing to that list.
    if (kind == StmtKind::Dim && m_scope && m_scope->declared)
      for (const DimVariable& variable : dim->variables) m_scope->declared->push_back(variable.key);
    return dim;
  }

  // name, or name(upper bounds) for an array.
  DimVariable ParseDimVariable(StmtKind kind) {
    DimVariable variable;
    variable.name = ExpectName();
    variable.key = FoldName(variable.name);
    if (AcceptSymbol(u"(")) {
      // Dim a() is an array without bounds, while Dim a(2, 3) has two upper bounds. isArray tells
      // the first from a plain Dim a.
      variable.isArray = true;
      if (!IsSymbol(u")")) {
        do variable.upperBounds.push_back(ParseExpr());
        while (AcceptSymbol(u","));
      }
      ExpectSymbol(u")", kExpectedRParen);
    }
    // ReDim needs a size, so both ReDim a and ReDim a() are errors.
    if (kind == StmtKind::ReDim && variable.upperBounds.empty()) Fail(kExpectedLParen);
    return variable;
  }

  StmtPtr ParseConst() {
    auto constant = Make<ConstStmt>();
    Next();
    do {
      std::u16string key = FoldName(ExpectName());
      ExpectSymbol(u"=", kExpectedEquals);
      constant->constants.emplace_back(key, ParseExpr());
    } while (AcceptSymbol(u","));
    // The list holds a plain pointer to a node that the tree owns. Moving the statement into its
    // block leaves the node in place, so the pointer is good for as long as the tree lives.
    if (m_scope) m_scope->constants->push_back(constant.get());
    return constant;
  }

  StmtPtr ParseErase() {
    auto erase = Make<EraseStmt>();
    Next();
    do erase->keys.push_back(FoldName(ExpectName()));
    while (AcceptSymbol(u","));
    return erase;
  }

  StmtPtr ParseSet() {
    auto assign = Make<AssignStmt>();
    Next();
    assign->isSet = true;
    assign->target = ParseTarget();
    ExpectSymbol(u"=", kExpectedEquals);
    assign->value = ParseExpr();
    return assign;
  }

  // Call name(arguments): the parentheses are those of the call.
  StmtPtr ParseCall() {
    auto call = Make<CallStmt>();
    Next();
    // ParseTarget insists on a name at the start, so Call (f)(x) has to go to ParsePostfix
    // directly.
    call->call = IsSymbol(u"(") ? ParsePostfix() : ParseTarget();
    return call;
  }

  // target = value, or a call without Call: name, name arguments, or name(argument).
  StmtPtr ParseAssignOrCall() {
    // Whether this is an assignment or a call shows only after the target is parsed, so the
    // position is kept here for the node made later.
    ULONG line = Peek().line;
    LONG column = Peek().column;
    ExprPtr target = ParseTarget();
    // ParseTarget stops before operators, so the first = is the assignment and later ones compare:
    // x = a = b stores the result of a = b in x.
    if (AcceptSymbol(u"=")) {
      auto assign = std::make_unique<AssignStmt>();
      assign->line = line;
      assign->column = column;
      assign->target = std::move(target);
      assign->value = ParseExpr();
      return assign;
    }
    auto call = std::make_unique<CallStmt>();
    call->line = line;
    call->column = column;
    call->call = AtStatementEnd() ? AsSubCall(std::move(target)) : WithArguments(std::move(target));
    return call;
  }

  // f(a) as a statement passes (a): the parentheses belong to the argument.
  ExprPtr AsSubCall(ExprPtr target) {
    if (target->kind != ExprKind::Call) return target;
    auto* call = static_cast<CallExpr*>(target.get());
    // f(a, b) without Call is an error, while f() and f(a) are accepted.
    if (call->arguments.size() > 1) Fail(kParenthesesOnSubCall);
    // The ParenExpr keeps the argument apart from a bare variable, so f(a) as a statement differs
    // in the tree from f a and from Call f(a).
    if (call->arguments.size() == 1 && call->arguments[0])
      call->arguments[0] = Parenthesized(std::move(call->arguments[0]));
    return target;
  }

  ExprPtr Parenthesized(ExprPtr inner) {
    auto paren = std::make_unique<ParenExpr>();
    paren->line = inner->line;
    paren->inner = std::move(inner);
    return paren;
  }

  // name a, b: arguments without parentheses. "f (a), b" parsed f(a) first; its one
  // argument becomes the parenthesized first argument.
  ExprPtr WithArguments(ExprPtr target) {
    auto call = std::make_unique<CallExpr>();
    call->line = target->line;
    // A comma after a finished call shows that the parentheses were the first argument's own. For
    // f (a), b the target f is taken out of the call already parsed, a goes in as a ParenExpr, and
    // the loop below adds b.
    if (target->kind == ExprKind::Call && IsSymbol(u",")) {
      auto* first = static_cast<CallExpr*>(target.get());
      if (first->arguments.size() != 1) Fail(kExpectedEndOfStatement);
      call->arguments.push_back(Parenthesized(std::move(first->arguments[0])));
      call->target = std::move(first->target);
      Next();
    } else {
      call->target = std::move(target);
    }
    // A null argument marks one left out: f a, , b gives a, null, b. A comma with nothing after it
    // fails in ParseExpr, unlike f(a,) in parentheses, where the last argument becomes null.
    do call->arguments.push_back(IsSymbol(u",") ? nullptr : ParseExpr());
    while (AcceptSymbol(u","));
    return call;
  }

  StmtPtr ParseIf() {
    auto stmt = Make<IfStmt>();
    Next();
    ExprPtr condition = ParseExpr();
    ExpectWord(u"then", kExpectedThen);
    // Only a real line end starts the block form. The lexer drops comments, so Then followed by a
    // comment still counts as a line end, while Then followed by a colon gives the form on one
    // line.
    if (!AtLineEnd()) {
      ParseSingleLineIf(*stmt, std::move(condition));
      return stmt;
    }
    // end stops the block whatever follows it; the check for If comes after all branches are read.
    stmt->branches.emplace_back(std::move(condition), ParseBlock({u"elseif", u"else", u"end"}));
    while (AcceptWord(u"elseif")) {
      ExprPtr next = ParseExpr();
      ExpectWord(u"then", kExpectedThen);
      stmt->branches.emplace_back(std::move(next), ParseBlock({u"elseif", u"else", u"end"}));
    }
    if (AcceptWord(u"else")) stmt->elseBlock = ParseBlock({u"end"});
    ExpectWord(u"end", kExpectedEnd);
    ExpectWord(u"if", kExpectedIf);
    return stmt;
  }

  // If c Then a : b Else d : e, all on one line.
  void ParseSingleLineIf(IfStmt& stmt, ExprPtr condition) {
    AcceptStatementColons();
    Block thenBlock = ParseLineStatements();
    // An If nested on the same line takes the first Else: in If a Then If b Then x = 1 Else x = 2
    // the Else belongs to If b, since the inner call reaches it first.
    if (AcceptWord(u"else")) stmt.elseBlock = ParseLineStatements();
    stmt.branches.emplace_back(std::move(condition), std::move(thenBlock));
    // The line may close with End If.
    if (AtEndIf()) {
      Next();
      Next();
    }
  }

  void AcceptStatementColons() {
    while (Peek().kind == TokenKind::StatementEnd && Peek().text == u":") Next();
  }

  bool AtEndIf() const { return IsWord(u"end") && IsWord(u"if", 1); }

  Block ParseLineStatements() {
    Block block;
    // Stops before the line end and leaves it for the caller, which expects it as the end of the
    // whole If.
    while (!AtLineEnd() && !IsWord(u"else") && !AtEndIf()) {
      block.push_back(ParseStatement());
      AcceptStatementColons();
    }
    return block;
  }

  StmtPtr ParseSelect() {
    auto stmt = Make<SelectStmt>();
    Next();
    ExpectWord(u"case", kExpectedCase);
    stmt->subject = ParseExpr();
    ExpectStatementEnd();
    SkipStatementEnds();
    while (AcceptWord(u"case")) {
      CaseClause clause;
      // Case Else is stored as a clause with no tests; any other Case has at least one, since the
      // loop parses a test before it looks for a comma.
      if (!AcceptWord(u"else")) {
        do clause.tests.push_back(ParseCaseTest());
        while (AcceptSymbol(u","));
      }
      clause.body = ParseBlock({u"case", u"end"});
      // Read before the clause is moved away, which may leave tests empty. Case Else must be last:
      // after it only End Select is accepted.
      bool isElse = clause.tests.empty();
      stmt->cases.push_back(std::move(clause));
      if (isElse) break;
    }
    ExpectWord(u"end", kExpectedEnd);
    ExpectWord(u"select", kExpectedSelect);
    return stmt;
  }

  // Three forms: Is with a comparison (Is > 5), a range (1 To 5) and a plain value. To is no
  // operator, so ParseExpr stops in front of it by itself.
  CaseTest ParseCaseTest() {
    CaseTest test;
    if (AcceptWord(u"is")) {
      static const std::pair<const char16_t*, Operator> kCompares[] = {
          {u"=", Operator::Equal},   {u"<>", Operator::NotEqual},  {u"<", Operator::Less},
          {u">", Operator::Greater}, {u"<=", Operator::LessEqual}, {u">=", Operator::GreaterEqual}};
      test.kind = CaseTest::Compare;
      auto found =
          std::find_if(std::begin(kCompares), std::end(kCompares), [&](const auto& c) { return IsSymbol(c.first); });
      if (found == std::end(kCompares)) Fail(kSyntaxError);
      Next();
      test.op = found->second;
      test.value = ParseExpr();
      return test;
    }
    test.value = ParseExpr();
    if (AcceptWord(u"to")) {
      test.kind = CaseTest::Range;
      test.upper = ParseExpr();
    }
    return test;
  }

  StmtPtr ParseFor() {
    auto stmt = Make<ForStmt>();
    Next();
    stmt->key = FoldName(ExpectName());
    ExpectSymbol(u"=", kExpectedEquals);
    stmt->from = ParseExpr();
    ExpectWord(u"to", kExpectedTo);
    stmt->to = ParseExpr();
    // step is not reserved. It is recognized here because a name cannot continue a finished
    // expression, so For i = 1 To n Step 2 splits correctly.
    if (AcceptWord(u"step")) stmt->step = ParseExpr();
    ExpectStatementEnd();
    stmt->body = ParseBlock({u"next"});
    ExpectNext();
    return stmt;
  }

  StmtPtr ParseForEach() {
    auto stmt = Make<ForEachStmt>();
    // Consumes For and then Each, which ParseStatement has already seen.
    Next();
    Next();
    stmt->key = FoldName(ExpectName());
    ExpectWord(u"in", kExpectedIn);
    stmt->collection = ParseExpr();
    ExpectStatementEnd();
    stmt->body = ParseBlock({u"next"});
    ExpectNext();
    return stmt;
  }

  void ExpectNext() {
    ExpectWord(u"next", kExpectedNext);
    // The name after Next is optional and is not compared with the loop's variable.
    if (Peek().kind == TokenKind::Identifier) Next();
  }

  StmtPtr ParseDo() {
    auto stmt = Make<DoStmt>();
    Next();
    if (IsWord(u"while") || IsWord(u"until")) {
      stmt->until = IsWord(u"until");
      Next();
      stmt->condition = ParseExpr();
    } else if (!AtStatementEnd()) {
      Fail(kExpectedWhileUntilEnd);
    }
    ExpectStatementEnd();
    stmt->body = ParseBlock({u"loop"});
    ExpectWord(u"loop", kExpectedLoop);
    if (IsWord(u"while") || IsWord(u"until")) {
      // The condition stands after Do or after Loop, not both. With neither it stays null, as in a
      // plain Do and Loop.
      if (stmt->condition) Fail(kExpectedEndOfStatement);
      stmt->until = IsWord(u"until");
      // Marks a condition written after Loop, which is tested once the body has run.
      stmt->testFirst = false;
      Next();
      stmt->condition = ParseExpr();
    }
    return stmt;
  }

  StmtPtr ParseWhile() {
    // While and Wend become a DoStmt with the condition in front, so they need no node of their
    // own.
    auto stmt = Make<DoStmt>();
    Next();
    stmt->condition = ParseExpr();
    ExpectStatementEnd();
    stmt->body = ParseBlock({u"wend"});
    ExpectWord(u"wend", kExpectedWend);
    return stmt;
  }

  StmtPtr ParseExit() {
    auto stmt = Make<ExitStmt>();
    Next();
    if (AcceptWord(u"do"))
      stmt->what = ExitKind::Do;
    else if (AcceptWord(u"for"))
      stmt->what = ExitKind::For;
    else if (AcceptWord(u"sub") || AcceptWord(u"function") || AcceptWord(u"property"))
      stmt->what = ExitKind::Procedure;
    else
      Fail(kSyntaxError);
    return stmt;
  }

  StmtPtr ParseWith() {
    auto stmt = Make<WithStmt>();
    Next();
    stmt->object = ParseExpr();
    ExpectStatementEnd();
    // Raised only after the object is parsed, so in With .a inside another With the dot still
    // refers to the outer object. Lowered again before End With is read.
    ++m_withDepth;
    stmt->body = ParseBlock({u"end"});
    --m_withDepth;
    ExpectWord(u"end", kExpectedEnd);
    ExpectWord(u"with", kSyntaxError);
    return stmt;
  }

  // .member inside With.
  bool AtWithMember() const { return m_withDepth > 0 && IsSymbol(u"."); }

  StmtPtr ParseOnError() {
    auto stmt = Make<OnErrorStmt>();
    Next();
    ExpectWord(u"error", kSyntaxError);
    if (AcceptWord(u"resume")) {
      ExpectWord(u"next", kExpectedNext);
      stmt->resumeNext = true;
    } else {
      ExpectWord(u"goto", kSyntaxError);
      // The only target GoTo takes here is the number 0; it leaves resumeNext unset.
      if (Peek().kind != TokenKind::Number || Peek().number != 0) Fail(kSyntaxError);
      Next();
    }
    return stmt;
  }

  // Expressions, from the loosest operator to the tightest.
  ExprPtr ParseExpr() {
    // ParseExpr is entered again for each parenthesis and argument, so the level taken here bounds
    // how deep these can nest.
    Nested nested(*this);
    return ParseImp();
  }

  // Nodes take the line of their left operand, so an expression continued over several lines
  // reports the line it starts on.
  ExprPtr MakeBinary(Operator op, ExprPtr left, ExprPtr right) {
    auto binary = std::make_unique<BinaryExpr>();
    binary->line = left->line;
    binary->op = op;
    binary->left = std::move(left);
    binary->right = std::move(right);
    return binary;
  }

  ExprPtr MakeUnary(Operator op, ExprPtr operand) {
    auto unary = std::make_unique<UnaryExpr>();
    unary->line = operand->line;
    unary->op = op;
    unary->operand = std::move(operand);
    return unary;
  }

  // One level of left-associative operators, words or symbols.
  template <typename Lower>
  ExprPtr ParseLevel(std::initializer_list<std::pair<const char16_t*, Operator>> operators, Lower lower) {
    // Lower parses the next tighter level. Each further operator wraps what has been read so far,
    // so a - b - c becomes (a - b) - c.
    ExprPtr left = (this->*lower)();
    for (;;) {
      auto found = std::find_if(operators.begin(), operators.end(), [&](const auto& entry) {
        // Symbols are compared exactly and words through IsWord, so one table can hold both, as
        // ParseCompare does with = and Is.
        return Peek().kind == TokenKind::Symbol ? Peek().text == entry.first : IsWord(entry.first);
      });
      if (found == operators.end()) return left;
      Next();
      left = MakeBinary(found->second, std::move(left), (this->*lower)());
    }
  }

  ExprPtr ParseImp() { return ParseLevel({{u"imp", Operator::Imp}}, &Parser::ParseEqv); }
  ExprPtr ParseEqv() { return ParseLevel({{u"eqv", Operator::Eqv}}, &Parser::ParseXor); }
  ExprPtr ParseXor() { return ParseLevel({{u"xor", Operator::Xor}}, &Parser::ParseOr); }
  ExprPtr ParseOr() { return ParseLevel({{u"or", Operator::Or}}, &Parser::ParseAnd); }
  ExprPtr ParseAnd() { return ParseLevel({{u"and", Operator::And}}, &Parser::ParseNot); }
  // Not sits between And and the comparisons: Not a = b is Not (a = b), and Not a And b is (Not a)
  // And b. It calls itself for Not Not a, with a level of nesting for each.
  ExprPtr ParseNot() {
    if (!AcceptWord(u"not")) return ParseCompare();
    Nested nested(*this);
    return MakeUnary(Operator::Not, ParseNot());
  }
  ExprPtr ParseCompare() {
    return ParseLevel({{u"=", Operator::Equal},
                       {u"<>", Operator::NotEqual},
                       {u"<", Operator::Less},
                       {u">", Operator::Greater},
                       {u"<=", Operator::LessEqual},
                       {u">=", Operator::GreaterEqual},
                       {u"is", Operator::Is}},
                      &Parser::ParseConcat);
  }
  // Concatenation is looser than arithmetic and tighter than comparison: "a" & 1 + 2 joins "a"
  // with 3.
  ExprPtr ParseConcat() { return ParseLevel({{u"&", Operator::Concat}}, &Parser::ParseAdd); }
  ExprPtr ParseAdd() { return ParseLevel({{u"+", Operator::Add}, {u"-", Operator::Subtract}}, &Parser::ParseMod); }
  ExprPtr ParseMod() { return ParseLevel({{u"mod", Operator::Mod}}, &Parser::ParseIntDivide); }
  ExprPtr ParseIntDivide() { return ParseLevel({{u"\\", Operator::IntDivide}}, &Parser::ParseMultiply); }
  ExprPtr ParseMultiply() {
    return ParseLevel({{u"*", Operator::Multiply}, {u"/", Operator::Divide}}, &Parser::ParsePower);
  }
  // Groups from the left: 2 ^ 3 ^ 2 is 8 ^ 2, which is 64. The right side goes through ParseUnary,
  // so 2 ^ -1 needs no parentheses.
  ExprPtr ParsePower() {
    ExprPtr left = ParseUnary();
    while (AcceptSymbol(u"^")) left = MakeBinary(Operator::Power, std::move(left), ParseUnary());
    return left;
  }
  // Unary minus binds tighter than ^: -2 ^ 2 is 4.
  ExprPtr ParseUnary() {
    if (IsSymbol(u"-") || IsSymbol(u"+")) {
      Nested nested(*this);
      if (AcceptSymbol(u"-")) return MakeUnary(Operator::Negate, ParseUnary());
      // Unary plus leaves no node behind; only its operand is kept.
      Next();
      return ParseUnary();
    }
    return ParsePostfix();
  }

  // A target of an assignment or a call: a name with members and argument lists.
  ExprPtr ParseTarget() {
    if (Peek().kind != TokenKind::Identifier && !AtWithMember()) Fail(kExpectedIdentifier);
    return ParsePostfix();
  }

  ExprPtr ParsePostfix() {
    ExprPtr expr = ParsePrimary();
    // Made after ParsePrimary returns, so it counts the chain itself. a.b.c(1) builds a tree one
    // node deeper for each dot and each argument list, and all these levels are held until the
    // chain ends.
    Nested chain(*this);
    for (;;) {
      // Inside With, a dot after a blank starts a new operand: "Show .a, .b" passes .a and .b.
      if (IsSymbol(u".") && Peek().afterBlank && m_withDepth > 0 && expr->kind != ExprKind::With) return expr;
      if (IsSymbol(u".") || IsSymbol(u"(")) chain.Add();
      if (IsSymbol(u".")) {
        Next();
        // Any identifier will do here, reserved or not, so obj.End and obj.Next are members.
        if (Peek().kind != TokenKind::Identifier) Fail(kExpectedIdentifier);
        auto member = std::make_unique<MemberExpr>();
        member->line = expr->line;
        member->object = std::move(expr);
        member->name = Next().text;
        expr = std::move(member);
      } else if (IsSymbol(u"(") && expr->kind == ExprKind::Paren && IsParenthesizedTarget(*expr)) {
        // (f)(x) and ((f))(x) call f with x.
        while (expr->kind == ExprKind::Paren) expr = std::move(static_cast<ParenExpr&>(*expr).inner);
      } else if (IsSymbol(u"(") && expr->kind != ExprKind::Literal && expr->kind != ExprKind::Paren) {
        Next();
        auto call = std::make_unique<CallExpr>();
        call->line = expr->line;
        call->target = std::move(expr);
        if (!IsSymbol(u")")) {
          // Both a comma and the closing parenthesis count as an argument left out: f(,b) gives
          // null, b and f(a,) gives a, null. f() has no arguments at all.
          do call->arguments.push_back(IsSymbol(u",") || IsSymbol(u")") ? nullptr : ParseExpr());
          while (AcceptSymbol(u","));
        }
        ExpectSymbol(u")", kExpectedRParen);
        expr = std::move(call);
      } else {
        return expr;
      }
    }
  }

  static bool IsParenthesizedTarget(const Expr& expr) {
    const Expr* inner = &expr;
    while (inner->kind == ExprKind::Paren) inner = static_cast<const ParenExpr*>(inner)->inner.get();
    return inner->kind == ExprKind::Name || inner->kind == ExprKind::Member;
  }

  ExprPtr Literal(COleVariant value) {
    auto literal = Make<LiteralExpr>();
    literal->value = value;
    return literal;
  }

  ExprPtr ParsePrimary() {
    // The reference stays good after Next, since the token list does not change once the Parser is
    // built.
    const Token& token = Peek();
    switch (token.kind) {
      case TokenKind::Number: {
        Next();
        COleVariant value;
        // The lexer chose the type from how the literal was written, so the value is narrowed only
        // to a type it is known to fit.
        if (token.numberType == VT_I2)
          value = COleVariant(static_cast<short>(token.number));
        else if (token.numberType == VT_I4)
          value = COleVariant(static_cast<LONG>(token.number));
        else
          value = COleVariant(token.number);
        return Literal(value);
      }
      case TokenKind::String: {
        Next();
        return Literal(COleVariant(token.text.c_str()));
      }
      case TokenKind::Date: {
        Next();
        return Literal(COleVariant(token.number, VT_DATE));
      }
      case TokenKind::Symbol:
        // The dot is not consumed: WithExpr stands for the With object, and ParsePostfix then
        // reads .member as on any other object.
        if (AtWithMember()) return Make<WithExpr>();
        if (AcceptSymbol(u"(")) {
          ExprPtr inner = ParseExpr();
          ExpectSymbol(u")", kExpectedRParen);
          return Parenthesized(std::move(inner));
        }
        Fail(kExpectedExpression);
      case TokenKind::Identifier:
        return ParseWordOrName();
      default:
        Fail(kExpectedExpression);
    }
  }

  ExprPtr ParseWordOrName() {
    std::u16string key = FoldName(Peek().text);
    COleVariant value;
    if (key == u"true" || key == u"false") {
      value = COleVariant(static_cast<short>(key == u"true" ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
    } else if (key == u"null") {
      value.vt = VT_NULL;
    } else if (key == u"nothing") {
      // Nothing is an object value with a null pointer, distinct from Null (VT_NULL) and from
      // Empty.
      value.vt = VT_DISPATCH;
      value.pdispVal = nullptr;
    } else if (key == u"new") {
      auto made = Make<NewExpr>();
      Next();
      made->name = ExpectName();
      made->key = FoldName(made->name);
      return made;
    } else if (key != u"empty") {
      if (IsReserved(key)) Fail(kExpectedExpression);
      auto name = Make<NameExpr>();
      name->name = Next().text;
      name->key = key;
      return name;
    }
    // Reached by True, False, Null, Nothing and Empty; for Empty value is still as constructed.
    // The literal is made before Next so that it gets this word's line.
    ExprPtr literal = Literal(value);
    Next();
    return literal;
  }

  // Holds levels of nesting while a construct is parsed; too deep a text is the compile
  // error "Out of stack space".
  class Nested {
   public:
    // If Add throws here the destructor does not run, but nothing was counted yet, so the count
    // stays right.
    explicit Nested(Parser& parser) : m_parser(parser) { Add(); }
    ~Nested() { m_parser.m_nesting -= m_levels; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

    // Checks before counting, so 400 levels can be held and the next one fails. In x = ((y)) the
    // statement, its expression, each parenthesis and the name y take one each, which leaves room
    // for at most 397 parentheses.
    void Add() {
      if (m_parser.m_nesting >= kMaxNesting || StackIsLow(kParseStackReserve)) m_parser.Fail(kOutOfStack);
      ++m_parser.m_nesting;
      ++m_levels;
    }

   private:
    Parser& m_parser;
    int m_levels = 0;
  };

  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  std::shared_ptr<Source> m_source;
  // Where the Dim names and the constants of the procedure or global code being parsed go.
  struct Scope {
    std::vector<std::u16string>* declared;
    std::vector<const ConstStmt*>* constants;
  };
  // Points to a Scope on the stack of the method that parses the procedure or the global code, and
  // stays null in ParseWholeExpression.
  Scope* m_scope = nullptr;
  Program* m_program = nullptr;  // the program parsed, which takes the procedures of blocks
  bool m_inProcedure = false;
  int m_withDepth = 0;
  int m_nesting = 0;
};

}  // namespace

// startLine goes to both the Parser and the Source, so that token lines and source lines count
// from the same number.
Program ParseProgram(const std::u16string& text, ULONG startLine) {
  return Parser(text, startLine, MakeSource(text, startLine)).ParseProgram();
}

std::unique_ptr<Procedure> ParseProcedureBody(const std::u16string& name, const std::u16string& text, ULONG startLine) {
  return Parser(text, startLine, MakeSource(text, startLine)).ParseBody(name);
}

// source is set before parsing, so the caller has the text's lines even when this throws.
ExprPtr ParseExpression(const std::u16string& text, ULONG startLine, std::shared_ptr<const Source>& source) {
  auto made = MakeSource(text, startLine);
  source = made;
  return Parser(text, startLine, made).ParseWholeExpression();
}

}  // namespace vbscript
