// The web browser pane's default style sheet: how the HTML elements show when a page says
// nothing else.
#include "HtmlContainer.h"

namespace vyn {

// The engine parses this text at run time, so a slip in it does not stop the build. The raw string
// ends only at the parenthesis followed by CSS and a quote, so quotes and parentheses may appear
// inside. The included header declares the array extern; without that, a const array would be
// private to its source file. Some values tie in with the container: "monospace" becomes Courier
// New in FaceOf, and the "pointer" cursor on links is what PointerOverLink tests. Sizes in em
// build on the default of 16 pixels, so h1 at 2em is 32 pixels high.
const char kHtmlMasterCss[] = R"CSS(
html { display: block; height: 100%; width: 100%; position: relative; }
head, meta, title, link, style, script, base, noscript, template { display: none; }
body { display: block; margin: 8px; height: 100%; }
address, blockquote, center, div, figure, figcaption, footer, form, header, hr, main, nav, p,
section, article, aside, dl, dd, dt, fieldset, legend, pre { display: block; }
p, blockquote, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.83em 0; }
h3 { font-size: 1.17em; margin: 1em 0; }
h4 { margin: 1.33em 0; }
h5 { font-size: 0.83em; margin: 1.67em 0; }
h6 { font-size: 0.67em; margin: 2.33em 0; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
tt, code, kbd, samp, pre { font-family: monospace; }
pre { white-space: pre; }
a:link, a { color: #0000cc; text-decoration: underline; cursor: pointer; }
hr { border-style: inset; border-width: 1px; border-color: #808080; margin: 0.5em auto; }
br { display: block; }
ul, ol, menu, dir { display: block; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, select, textarea, button { display: inline-block; }
)CSS";

}  // namespace vyn
