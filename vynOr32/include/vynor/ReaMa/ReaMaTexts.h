// Numbers of the runtime texts of the reaction matrices, texts of the language library.
#pragma once

// "Copy %d of %s": the name of a copied matrix.
#define IDS_REAMA_COPY_NAME 4730
// "Reaction matrices" and "Reaction matrix".
#define IDS_REAMA_PLURAL 8632
#define IDS_REAMA_SINGULAR 5322
// "States" and "Status".
#define IDS_REAZUSTAND_PLURAL 8633
#define IDS_REAZUSTAND_SINGULAR 4257
