// Names of the kernel objects, files and libraries of a run. "-pro" selects the product's
// names; without it the web edition's names are used, so both editions can run side by side.
#pragma once

namespace pollstat {

struct KernelNames {
  const char* single_instance_lock;
  const char* progress_block;
  const char* status_file_lock;
  const char* add_lock;
  const char* notification_library;
};

const KernelNames& NamesFor(bool product);

inline constexpr char kListFileLock[] = "Web_Pel_Orin_ListFileAccess_Mutex_Object";
inline constexpr char kListBufferNameFormat[] = "POLLSTAT_DevRecBuffer%d";
inline constexpr char kWorkingListFile[] = "tmp.dat";
inline constexpr char kReplacementListFile[] = "tmptmp.dat";
inline constexpr char kProgressFile[] = "pollstat.sta";
inline constexpr char kVersionText[] = "1.53";

}  // namespace pollstat
