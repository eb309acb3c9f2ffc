// How the engines read the SNMP manager's results.
#pragma once

namespace paramtool {

// No answer on this access mode: the next mode may do better.
inline bool IsNoAnswer(int result) { return result == -1 || (result <= -21 && result >= -26); }

// The device is there on this access mode, whatever it said.
inline bool IsAnswered(int result) {
  switch (result) {
    case 0: case 1: case 2: case 3: case 4: case 5:
    case -2: case -3: case -10: case -11: case -12:
      return true;
    default:
      return false;
  }
}

inline bool IsException(int type) { return type == 128 || type == 129 || type == 130; }

}  // namespace paramtool
