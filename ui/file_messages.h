// What the user is told when a file the program writes for them (an
// export) could not be written: one text for every such file, GBK.
#pragma once

inline constexpr const char* kFileWriteFailedText = "写入文件失败，未生成文件。请检查磁盘空间和文件夹是否可写。";
