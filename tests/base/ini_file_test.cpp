#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "error_text.h"

namespace qv {
namespace {

using qv::testing::ErrorText;
using qv::testing::kNoError;

// GoogleTest builds a new fixture for each test, so each one starts with its own empty folder and
// can reuse file names freely.
class IniFileTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a usable
  // folder.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // Only joins the names; nothing is created, which lets tests ask for paths that must not exist
  // yet.
  std::string PathOf(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  // Creates or overwrites the file and returns its path, ready to hand to an IniFile constructor.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = PathOf(name);
    // Binary mode keeps CR LF and bare LF as given on any platform. The temporary stream is closed
    // at the end of this statement, so the bytes are on file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Returns the unconverted bytes; a file that cannot be opened gives an empty string, not an
  // error.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Deletes the folder and its contents when the fixture is destroyed.
  QTemporaryDir dir_;
};

// Line ends are CR LF as in files made on Windows; one line ends in a bare LF and the last line
// has none.
const char kSample[] =
    "Orphan=before any section\r\n"
    "; Plain=a comment, not a key\r\n"
    "[Main]\r\n"
    "Plain=hello\r\n"
    "  Spaced   =   some value   \r\n"
    "Tabbed\t=\tx\t\r\n"
    "Double=\"  quoted  \"\r\n"
    "Single='single'\r\n"
    "Mismatched=\"half'\r\n"
    "LoneQuote=\"\r\n"
    "TwoPairs=\"\"x\"\"\r\n"
    "Inner=a \"b\" c\r\n"
    "Empty=\r\n"
    "Blank=   \r\n"
    "Comma=a,b,c\r\n"
    "Back=C:\\dir\\n.ini\r\n"
    "Semi=x ; not a comment\r\n"
    "Cp1252=caf\xe9 \x80\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Equals=a=b\n"
    "NoEquals line\r\n"
    "  ;Hidden=indented comment\r\n"
    "=no key\r\n"
    "Int=  -42 \r\n"
    "Hex=0x1F\r\n"
    "BadInt=12a\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "key=other\r\n"
    "[main]\r\n"
    "Late=in the second Main\r\n"
    "[Empty section]\r\n"
    "[Last]\r\n"
    "Final=no line end";

// The table fixes the order of steps: the line is split at its first "=", blanks around key and
// value go, then one pair of matching quotes is removed. So a value of two quotes, x, two quotes
// keeps one pair, blanks inside quotes survive, and a lone quote stays. Names match regardless of
// case.
TEST_F(IniFileTest, LookupsFollowTheProfileStringRules) {
  const IniFile ini(Write("sample.ini", kSample));
  // Doubles as the mark for "not found", so no value in the sample may equal it.
  const char* kDefault = "#&@";
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"Main", "Plain", "hello"},
      {"MAIN", "pLAIN", "hello"},
      {" Main ", " Plain ", "hello"},
      {"Main", "Spaced", "some value"},
      {"Main", "Tabbed", "x"},
      {"Main", "Double", "  quoted  "},
      {"Main", "Single", "single"},
      {"Main", "Mismatched", "\"half'"},
      {"Main", "LoneQuote", "\""},
      {"Main", "TwoPairs", "\"x\""},
      {"Main", "Inner", "a \"b\" c"},
      {"Main", "Empty", ""},
      {"Main", "Blank", ""},
      {"Main", "Comma", "a,b,c"},
      {"Main", "Back", "C:\\dir\\n.ini"},
      {"Main", "Semi", "x ; not a comment"},
      {"Main", "CP1252", "caf\xe9 \x80"},
      {"Main", "Dup", "first"},
      {"Main", "DUP", "first"},
      {"Main", "Equals", "a=b"},
      {"Main", "NoEquals line", kDefault},
      {"Main", "Hidden", kDefault},
      {"Main", ";Hidden", kDefault},
      {"Main", "", kDefault},
      {"Main", "Missing", kDefault},
      {"Main", "Late", kDefault},   // a section written twice: the first one is read
      {"Main", "key", kDefault},    // keys of other sections do not leak
      {"Main", "Orphan", kDefault},
      {"", "Orphan", kDefault},
      {"Nowhere", "Plain", kDefault},
      {"Other", "key", "other"},
      {"other", "KEY", "other"},
      {"Last", "Final", "no line end"},
      {"Main", "Final", kDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, kDefault), c.value);
    // Separates an empty value from a missing key: "Empty" reads as "" and exists, while "Missing"
    // gives the default and does not.
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value != kDefault);
  }

  // The listing keeps file order and spelling, trims "[ Other ]", and includes the second "main"
  // although lookups read the first.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "Other", "main", "Empty section", "Last"}));
  // A duplicated key is listed once, in its first spelling. Comments, the line without "=" and the
  // line with no key are left out, as is "Late" from the second section.
  EXPECT_EQ(ini.ReadSection("MAIN"),
            (std::vector<std::string>{"Plain", "Spaced", "Tabbed", "Double", "Single", "Mismatched", "LoneQuote",
                                      "TwoPairs", "Inner", "Empty", "Blank", "Comma", "Back", "Semi", "Cp1252",
                                      "Dup", "Equals", "Int", "Hex", "BadInt"}));
  EXPECT_TRUE(ini.ReadSection("Empty section").empty());
  EXPECT_TRUE(ini.ReadSection("Nowhere").empty());
  EXPECT_TRUE(ini.SectionExists("empty SECTION"));
  EXPECT_FALSE(ini.SectionExists("Nowhere"));

  EXPECT_EQ(ini.ReadInteger("Main", "Int", 7), -42);
  // The 0x prefix is read as hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", 7), 31);
  // Trailing text spoils the whole number: "12a" gives the default 7, not 12. An empty value does
  // the same.
  EXPECT_EQ(ini.ReadInteger("Main", "BadInt", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Main", "Empty", 7), 7);
  EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  const IniFile ini(PathOf("absent.ini"));
  EXPECT_EQ(ini.FileName(), PathOf("absent.ini"));
  EXPECT_EQ(ini.ReadString("Actual_lang", "Actual_lang", ""), "");
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_TRUE(ini.ReadSection("Languages").empty());
  // Neither opening nor reading may create the file.
  EXPECT_FALSE(std::filesystem::exists(PathOf("absent.ini")));
}

TEST_F(IniFileTest, WritesChangeOneLineAndKeepEverythingElse) {
  // The last line has no line end on purpose, so the first write shows that none is added when
  // just a value changes.
  const std::string original =
      "; settings\r\n"
      "[Languages]\r\n"
      "English=\r\n"
      "  Deutsch = 1\r\n"
      "; trailing comment of the section\r\n"
      "\r\n"
      "[Actual_lang]\r\n"
      "Actual_lang=English";
  const std::string path = Write("languages.ini", original);
  IniFile ini(path);

  // An existing key, named in another case: only its value changes.
  ini.WriteString("actual_LANG", "ACTUAL_lang", "Deutsch");
  std::string expected =
      "; settings\r\n"
      "[Languages]\r\n"
      "English=\r\n"
      "  Deutsch = 1\r\n"
      "; trailing comment of the section\r\n"
      "\r\n"
      "[Actual_lang]\r\n"
      "Actual_lang=Deutsch";
  EXPECT_EQ(Read(path), expected);

  // The blanks around "=" stay.
  ini.WriteString("Languages", "deutsch", "C:\\x,y \xe9");
  // 13 is the length of "  Deutsch = 1", both leading blanks included, so the whole line except
  // its CR LF is replaced.
  expected.replace(expected.find("  Deutsch = 1"), 13, "  Deutsch = C:\\x,y \xe9");
  EXPECT_EQ(Read(path), expected);

  // A new key goes after the last key of its section, before the comment and the blank line.
  ini.WriteString("Languages", "Fran\xe7" "ais", "");
  // The literal is split because "a" is a hexadecimal digit and would otherwise be taken into the
  // \xe7 escape.
  expected.insert(expected.find("; trailing"), "Fran\xe7" "ais=\r\n");
  EXPECT_EQ(Read(path), expected);

  // A new section goes at the end, after a blank line; the last line gets its line end.
  ini.WriteString("Form1", "SpeedButton4", "Set positions");
  // The first CR LF ends the "Actual_lang=Deutsch" line and the second is the blank line. Added
  // lines use CR LF like the rest of the file.
  expected += "\r\n\r\n[Form1]\r\nSpeedButton4=Set positions\r\n";
  EXPECT_EQ(Read(path), expected);

  // A key of a section that now ends the file.
  ini.WriteString("Form1", "Label1", " ");
  // The single blank is written as given, yet reads back as "" further down because reading trims
  // it.
  expected += "Label1= \r\n";
  EXPECT_EQ(Read(path), expected);

  // The object and a fresh reader see the same values.
  const IniFile fresh(path);
  // The cast gives both list elements the same pointer type; without it the braced list has no
  // common type to deduce and does not compile.
  for (const IniFile* reader : {static_cast<const IniFile*>(&ini), &fresh}) {
    EXPECT_EQ(reader->ReadString("Actual_lang", "Actual_lang", "#"), "Deutsch");
    EXPECT_EQ(reader->ReadString("Languages", "Deutsch", "#"), "C:\\x,y \xe9");
    EXPECT_EQ(reader->ReadSection("Languages"),
              (std::vector<std::string>{"English", "Deutsch", "Fran\xe7" "ais"}));
    EXPECT_EQ(reader->ReadString("Form1", "Label1", "#"), "");
  }
}

TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
  const std::string path = PathOf("new.ini");
  IniFile ini(path);
  ini.WriteString("Actual_lang", "Actual_lang", "English");
  ini.WriteString("Actual_lang", "Other", "1");
  // With no existing lines to follow, line ends are bare LF, and the first section gets no blank
  // line before it.
  EXPECT_EQ(Read(path), "[Actual_lang]\nActual_lang=English\nOther=1\n");
  EXPECT_EQ(IniFile(path).ReadString("ACTUAL_LANG", "actual_lang", ""), "English");
}

// Files saved by Windows editors often start with a UTF-8 byte-order mark; it must not hide the
// first section, and writes keep it where it was.
TEST_F(IniFileTest, AByteOrderMarkBeforeTheFirstSectionIsNoPartOfIt) {
  const std::string path = Write("bom.ini", "\xEF\xBB\xBF[Languages]\r\nEnglish=\r\n[Actual_lang]\r\nActual_lang=English\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Languages", "Actual_lang"}));
  EXPECT_EQ(ini.ReadSection("Languages"), std::vector<std::string>{"English"});
  ini.WriteString("Languages", "German", "");
  EXPECT_EQ(Read(path), "\xEF\xBB\xBF[Languages]\r\nEnglish=\r\nGerman=\r\n[Actual_lang]\r\nActual_lang=English\r\n");

  // A key line first: with the mark it is still a line before any section.
  const IniFile keyFirst(Write("bom-key.ini", "\xEF\xBB\xBFKey=1\n[S]\nKey=2\n"));
  EXPECT_EQ(keyFirst.ReadString("S", "Key", "?"), "2");
  // A file holding the mark alone reads as empty, and its first section follows the mark.
  const std::string alone = Write("bom-alone.ini", "\xEF\xBB\xBF");
  IniFile empty(alone);
  EXPECT_TRUE(empty.ReadSections().empty());
  empty.WriteString("S", "K", "v");
  EXPECT_EQ(Read(alone), "\xEF\xBB\xBF\n[S]\nK=v\n");
  EXPECT_EQ(IniFile(alone).ReadString("S", "K", "?"), "v");
  // The mark only counts at the very start of the file.
  const IniFile later(Write("bom-later.ini", "[A]\n\xEF\xBB\xBF[B]\nK=v\n"));
  EXPECT_EQ(later.ReadSections(), (std::vector<std::string>{"A"}));
}

TEST_F(IniFileTest, WriteToADuplicatedKeyChangesTheOneThatIsRead) {
  // Three lines could match "s" and "k" when case is ignored; the write must pick the first, the
  // one lookups return, or the new value would never be read back.
  const std::string path = Write("dup.ini", "[S]\nk=1\nK=2\n[s]\nk=3\n");
  IniFile ini(path);
  ini.WriteString("s", "k", "9");
  EXPECT_EQ(Read(path), "[S]\nk=9\nK=2\n[s]\nk=3\n");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "9");
}

TEST_F(IniFileTest, RefusedWritesLeaveFileAndObjectAsTheyWere) {
  const std::string original = "[S]\nk=1\n";
  const std::string path = Write("keep.ini", original);
  IniFile ini(path);
  // The same message is expected for each refused input; it names the file, not the part that was
  // refused.
  const std::string message = "Unable to write to " + path;
  // Each of these would not read back as one key with its value: a line break would spill into
  // another line, "a=b" would split at its first "=", and ";k" would become a comment.
  const struct {
    const char* what;
    std::string section, key, value;
  } cases[] = {
      {"line break in value", "S", "k", "a\nb"},
      {"carriage return in value", "S", "k", "a\rb"},
      {"line break in key", "S", "k\nx", "v"},
      {"line break in section", "S\n[T]", "k", "v"},
      {"empty key", "S", "  ", "v"},
      {"= in key", "S", "a=b", "v"},
      {"comment key", "S", ";k", "v"},
      {"section-like key", "S", "[T]", "v"},
  };
  // All cases share one object and one file, so anything left behind by a refused write also shows
  // up in the cases after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorText([&] { ini.WriteString(c.section, c.key, c.value); }), message);
    EXPECT_EQ(Read(path), original);
    // Asks the object as well as the file, since a value changed in memory before the refusal
    // would not show in the bytes.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
  }
}

TEST_F(IniFileTest, UnwritablePlacesRaiseAndChangeNothing) {
  // A folder that does not exist.
  const std::string missing = PathOf("no/such/folder/lang.ini");
  IniFile inMissing(missing);
  EXPECT_EQ(ErrorText([&] { inMissing.WriteString("Form1", "Label1", "x"); }), "Unable to write to " + missing);
  // The failed value must not linger in memory, and the absent folders must not be created for it.
  EXPECT_FALSE(inMissing.ValueExists("Form1", "Label1"));
  EXPECT_FALSE(std::filesystem::exists(missing));

  // A name that exists but cannot be read as a file: it reads as empty and is never replaced.
  const std::string folder = PathOf("folder.ini");
  std::filesystem::create_directory(folder);
  // Gives the folder some content, so the later checks can tell an untouched folder from one
  // emptied or recreated.
  Write("folder.ini/inside", "x");
  IniFile inFolder(folder);
  EXPECT_TRUE(inFolder.ReadSections().empty());
  EXPECT_EQ(ErrorText([&] { inFolder.WriteString("S", "k", "v"); }), "Unable to write to " + folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(Read(folder + "/inside"), "x");

  // Success afterwards still works on an ordinary file.
  IniFile ok(PathOf("ok.ini"));
  // ErrorText returns this marker when the call raises nothing, so the comparison shows that the
  // write went through without an error.
  EXPECT_EQ(ErrorText([&] { ok.WriteString("S", "k", "v"); }), kNoError);
}

}  // namespace
}  // namespace qv
