// Numbers of the runtime texts of the reaction matrices, texts of the language library.
#pragma once

// "Copy %d of %s": the name of a copied matrix.
#define IDS_REAMA_COPY_NAME 4730
