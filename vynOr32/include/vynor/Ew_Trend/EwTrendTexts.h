// The runtime's texts that the extended trend shows.
#pragma once

// "Text files (*.txt)|*.txt||": the file types of the export's file dialog.
#define IDS_EW_TREND_EXPORT_FILTER 1008
