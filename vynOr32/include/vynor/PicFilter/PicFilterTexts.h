// Numbers of the filter screens' texts (language library): the period kinds, the month names
// and the diagnosis texts of the filter exchange.
#pragma once

#define IDS_ZF_KEIN 7781
#define IDS_ZF_ABSOLUT 7769
#define IDS_ZF_RELATIV 7770
#define IDS_ZF_TAEGLICH 7771
#define IDS_ZF_MONATLICH 7772
#define IDS_ZF_JAEHRLICH 7773
#define IDS_ZF_FUELLEN_FEHLER 7808
#define IDS_ZF_QUELLE_WEG 7809
#define IDS_ZF_QUELLE_FEHLT 7810
#define IDS_ZF_REFRESH_FEHLER 7821
#define IDS_MONAT_JANUAR 21515
