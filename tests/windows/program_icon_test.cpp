#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <set>

#include "test_support.h"

namespace calmora {
namespace {

#pragma pack(push, 2)
// An icon group resource as the resource compiler lays it out.
struct GroupIconEntry {
  BYTE width;  // 0 stands for 256
  BYTE height;
  BYTE colour_count;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

// The icon that the windows, the taskbar, the tray and the installed programs
// show is calmora.exe's own icon group 1, with an image for each size Windows
// picks from, and it loads.
TEST(ProgramIcon, CalmoraExeCarriesTheAppIconAtEachSizeWindowsPicksFrom) {
  auto program = windows_testing::build_folder() / "calmora.exe";
  HMODULE module = LoadLibraryExW(program.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "calmora.exe could not be opened for its resources";
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr) << "calmora.exe has no icon";
  auto* group = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(group, nullptr);
  const auto* header = reinterpret_cast<const GroupIconHeader*>(group);
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(group + sizeof(GroupIconHeader));
  ASSERT_LE(sizeof(GroupIconHeader) + header->count * sizeof(GroupIconEntry), SizeofResource(module, found));
  std::set<int> sizes;
  for (WORD i = 0; i < header->count; ++i) {
    EXPECT_EQ(entries[i].width, entries[i].height);
    sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256}));
  HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon != nullptr) DestroyIcon(icon);
  FreeLibrary(module);
}

}  // namespace
}  // namespace calmora
