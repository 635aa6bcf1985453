#include "vynor/Energy/Befehlsgabe.h"

CBefehlsgabeSettings& GetBefehlsgabeSettings() {
  static CBefehlsgabeSettings settings;
  return settings;
}
