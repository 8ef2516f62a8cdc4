// Source names as this program reads them on Linux: their kinds, the clip frame split, and what
// the picture folder finds for them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "effect_fixture.h"
#include "effectimages/effect_sources.h"
#include "effectimages/source_names.h"

namespace qv {
namespace {

using test::ErrorOf;

struct NameCase {
  std::string name;
  SourceKind kind;
  const char* found;       // the file the folder finds (relative), nullptr: a missing file
  const char* splitFile;   // nullptr: the split is not checked
  int32_t splitIndex = 0;
  const char* splitError = nullptr;  // the text the split raises
};

TEST(LinuxNames, KindsSplittingAndLookUp) {
  test::TestPicts picts;
  picts.Bmp("blade.bmp", 1);
  picts.Folder("sub");
  picts.Bmp("sub/glow.bmp", 2);
  picts.Folder("folder.bmp");
  ASSERT_EQ(::mkfifo(picts.Path("fifo.bmp").c_str(), 0600), 0);
  picts.Bmp("list.MOT", 3);
  picts.Bmp("\xC3\xA9t\xC3\xA9.bmp", 4);  // "été.bmp"
  test::WriteTextFile(picts.outside().File("secret.bmp"), "BM");
  const std::string secret = picts.outside().File("secret.bmp");
  const std::string inside = picts.Path("blade.bmp");

  const NameCase cases[] = {
      // kinds: a preset before any extension, a frame reference before any extension
      {"<00FF00#300#400#5#2#0#0", SourceKind::Preset, nullptr, nullptr},
      {"my<.bmp", SourceKind::Preset, nullptr, nullptr},
      {"x.jpg", SourceKind::Jpeg, nullptr, nullptr},
      {"x.JPEG", SourceKind::Other, nullptr, nullptr},
      {"x.Mot", SourceKind::List, nullptr, nullptr},
      {"x.AVI", SourceKind::Clip, nullptr, nullptr},
      {"x.alpha", SourceKind::Pair, nullptr, nullptr},
      {"x", SourceKind::Other, nullptr, nullptr},
      {"c:x.bmp", SourceKind::Bitmap, nullptr, nullptr},     // ":" is no separator
      {"x.bmp\\file", SourceKind::Other, nullptr, nullptr},  // "\" is one
      {"x.bmp/file", SourceKind::Other, nullptr, nullptr},
      // clip frame references: split at the last "/", only before plain digits
      {"clip.avi/12", SourceKind::FrameRef, nullptr, "clip.avi", 12},
      {"clip.avi/007", SourceKind::FrameRef, nullptr, "clip.avi", 7},
      {"a/b/7", SourceKind::FrameRef, nullptr, "a/b", 7},
      {"sub\\clip.avi/3", SourceKind::FrameRef, nullptr, "sub\\clip.avi", 3},
      {"clip.avi/", SourceKind::Other, nullptr, "clip.avi", 0, "'' is not a valid integer value"},
      {"clip.avi/x7", SourceKind::Other, nullptr, "clip.avi", 0, "'x7' is not a valid integer value"},
      {"clip.avi/-3", SourceKind::Other, nullptr, "clip.avi", 0, "'-3' is not a valid integer value"},
      {"clip.avi/ 3", SourceKind::Other, nullptr, "clip.avi", 0, "' 3' is not a valid integer value"},
      {"clip.avi/$1F", SourceKind::Other, nullptr, "clip.avi", 0, "'$1F' is not a valid integer value"},
      {"clip.avi/99999999999", SourceKind::FrameRef, nullptr, "clip.avi", 0,
       "'99999999999' is not a valid integer value"},
      {"12", SourceKind::Other, nullptr, "", 12},
      // look-up: exact, "\" as "/", case fallback per part
      {"blade.bmp", SourceKind::Bitmap, "blade.bmp", nullptr},
      {"Blade.BMP", SourceKind::Bitmap, "blade.bmp", nullptr},
      {"./blade.bmp", SourceKind::Bitmap, "blade.bmp", nullptr},
      {"sub\\glow.bmp", SourceKind::Bitmap, "sub/glow.bmp", nullptr},
      {"SUB/Glow.Bmp", SourceKind::Bitmap, "sub/glow.bmp", nullptr},
      {"list.mot", SourceKind::List, "list.MOT", nullptr},
      {"\xC3\x89T\xC3\x89.BMP", SourceKind::Bitmap, "\xC3\xA9t\xC3\xA9.bmp", nullptr},  // "ÉTÉ.BMP"
      {"\xC3\xA9tE.bmp", SourceKind::Bitmap, nullptr, nullptr},
      // missing: nothing, folders, FIFOs, escapes
      {"", SourceKind::Other, nullptr, nullptr},
      {".", SourceKind::Other, nullptr, nullptr},
      {"sub", SourceKind::Other, nullptr, nullptr},
      {"folder.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {"Folder.BMP", SourceKind::Bitmap, nullptr, nullptr},
      {"fifo.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {"blade.bmp/", SourceKind::Other, nullptr, nullptr},
      {"../secret.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {"..\\secret.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {"sub/../blade.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {"sub\\..\\blade.bmp", SourceKind::Bitmap, nullptr, nullptr},
      {secret, SourceKind::Bitmap, nullptr, nullptr},
      {inside, SourceKind::Bitmap, nullptr, nullptr},
      {std::string("blade.bmp\0x", 11), SourceKind::Other, nullptr, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    EXPECT_EQ(SourceKindOf(c.name), c.kind);
    EXPECT_EQ(IsGeneratedPreset(c.name), c.kind == SourceKind::Preset);
    EXPECT_EQ(IsFrameBitmapRef(c.name), c.kind == SourceKind::FrameRef);
    const std::optional<std::string> found = picts.folder().Find(c.name);
    if (c.found) {
      EXPECT_EQ(found.value_or("(missing)"), picts.Path(c.found));
    } else {
      EXPECT_FALSE(found.has_value()) << *found;
    }
    EXPECT_EQ(ImageSourceExists(picts.folder(), c.name), c.found || c.kind == SourceKind::Preset);
    if (c.splitFile) {
      std::string file = "untouched";
      int32_t index = -1;
      const std::string error = ErrorOf([&] { SplitFrameBitmapRef(c.name, file, index); });
      EXPECT_EQ(error, c.splitError ? c.splitError : "");
      EXPECT_EQ(file, c.splitFile);
      if (!c.splitError) {
        EXPECT_EQ(index, c.splitIndex);
      }
    }
  }
}

TEST(LinuxNames, FileNamePartAndExtensionTreatBothSlashesAsSeparators) {
  struct Case {
    const char* name;
    const char* file;
    const char* ext;
  };
  const Case cases[] = {
      {"blade.bmp", "blade.bmp", ".bmp"}, {"sub\\Blade.BMP", "Blade.BMP", ".BMP"},
      {"a/b.c/d", "d", ""},               {"a.b\\c", "c", ""},
      {"c:x.jpg", "c:x.jpg", ".jpg"},     {"x.tar.mot", "x.tar.mot", ".mot"},
      {".bmp", ".bmp", ".bmp"},           {"", "", ""},
      {"dir/", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SourceFileName(c.name), c.file);
    EXPECT_EQ(SourceExtension(c.name), c.ext);
  }
  EXPECT_TRUE(HasExtension("x.AlPhA", ".ALPHA"));
  EXPECT_FALSE(HasExtension("x.alph", ".ALPHA"));
  EXPECT_FALSE(HasExtension("x.alphas", ".ALPHA"));
}

// Of two files whose names differ only in case, the exact one is found; a name matching both
// only without case gets the first in byte order, every time.
TEST(LinuxNames, CaseFallbackPrefersTheExactNameAndIsStable) {
  test::TestPicts picts;
  picts.Bmp("Blade.bmp", 1);
  picts.Bmp("blade.bmp", 2);
  EXPECT_EQ(*picts.folder().Find("blade.bmp"), picts.Path("blade.bmp"));
  EXPECT_EQ(*picts.folder().Find("Blade.bmp"), picts.Path("Blade.bmp"));
  EXPECT_EQ(*picts.folder().Find("BLADE.BMP"), picts.Path("Blade.bmp"));
  // A folder matching without case is passed over for a file of the same name.
  picts.Folder("GLOW.bmp");
  picts.Bmp("glow.BMP", 3);
  EXPECT_EQ(*picts.folder().Find("Glow.bmp"), picts.Path("glow.BMP"));
}

TEST(LinuxNames, PictureFolderSitsBesideTheProgram) {
  EXPECT_EQ(PictureFolderBeside("/opt/qv/").Path(), "/opt/qv/picts");
  EXPECT_EQ(PictureFolderBeside("/opt/qv").Path(), "/opt/qv/picts");
  EXPECT_EQ(PictureFolder("/x/picts/").Join("sub\\a.bmp"), "/x/picts/sub/a.bmp");
}

}  // namespace
}  // namespace qv
