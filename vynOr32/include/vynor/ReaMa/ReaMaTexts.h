// Numbers of the runtime texts of the reaction matrices, texts of the language library.
#pragma once

// "Copy %d of %s": the name of a copied matrix.
#define IDS_REAMA_COPY_NAME 4730
// The value of a matrix's "States" setting.
#define IDS_REAMA_STATES_VALUE 4112
// The display names of matrices and their states, singular and plural.
#define IDS_REAMA_MATRIX 5322
#define IDS_REAMA_MATRICES 8632
#define IDS_REAMA_STATE 4257
#define IDS_REAMA_STATES 8633
