/*
 * Reports the fixed version 1.0; a null pointer is simply skipped.
 */
#include "common/user_folder.h"

int Get_CommonVersion(double* version) {
  if (version) *version = 1.0;
  return 0;
}
