/*
 * Checks that a program file's resources can be changed by writing a copy, or in place, without
 * ever leaving a half-made result. Each test starts from a small program with one form, written
 * afresh to a temporary folder. WriteChangedCopy is given the paths and a callback that edits
 * through a ResourceWriter. The tests then read the form back from the result and compare whole
 * files and the folder's list of names, so that a stray file shows as well as wrong bytes.
 */
#include "changedcopy/ChangedCopy.h"

#include "support/TempFolder.h"
#include "writers/PeWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace vorlith {
namespace {

using Bytes = std::vector<std::uint8_t>;

const ResourceId Forms = ResourceId::FromNumber(10);
const ResourceId MainForm = ResourceId::FromName("TMAINFORM");

// A file that cannot be opened gives no bytes rather than an error, so a missing file shows up as
// a failed comparison.
Bytes Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> FilesIn(const test::TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

class ChangedCopyTest : public ::testing::Test {
protected:
    test::TempFolder Folder;
    // Built from Folder, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    const std::string Program = Folder.File("program.exe");
    const Bytes Original = test::PeWriter().Add(10, "TMAINFORM", 0, {'T', 'P', 'F', '0'}).Bytes();

    void SetUp() override { test::SaveBytes(Program, Original); }

    // The new data has three bytes where the stored form has four, so the size recorded for the
    // resource has to change too.
    static void Replace(ResourceWriter& writer) { writer.Replace(Forms, MainForm, 0, {1, 2, 3}); }
    static Bytes StoredForm(const std::string& path) {
        std::uint32_t code = 0;
        std::unique_ptr<ByteSource> source = OpenFileBytes(path, code);
        return ResourceWriter(*source).Read(Forms, MainForm, 0);
    }
    // The message of the failure of a copy, and that nothing was made or changed by it.
    std::string FailureOf(const CopyPaths& paths,
                          const std::function<void(ResourceWriter&)>& change) {
        // The names are compared before and after, so a temporary file or a partial copy left
        // behind fails the test. If nothing is thrown, the caller gets "no failure", which matches
        // none of the expected messages.
        const std::set<std::string> before = FilesIn(Folder);
        std::string message = "no failure";
        try {
            WriteChangedCopy(paths, change);
        } catch (const Exception& error) {
            message = error.Message();
        }
        EXPECT_EQ(FilesIn(Folder), before);
        EXPECT_EQ(Load(Program), Original);
        return message;
    }
};

TEST_F(ChangedCopyTest, WritesTheCopyAndLeavesTheInputAsItWas) {
    const std::string copy = Folder.File("copy.exe");
    WriteChangedCopy({Program, copy}, Replace);
    EXPECT_EQ(StoredForm(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(Load(Program), Original);
    // No backup and no temporary file may be left beside the two.
    EXPECT_EQ(FilesIn(Folder), (std::set<std::string>{"copy.exe", "program.exe"}));
    // A copy that is there is replaced whole.
    WriteChangedCopy({Program, copy},
                     [](ResourceWriter& w) { w.Replace(Forms, MainForm, 0, {4}); });
    EXPECT_EQ(StoredForm(copy), (Bytes{4}));
}

// The copy fails at three stages: in the callback, on an output path whose folder does not exist,
// and on an input that is missing.
TEST_F(ChangedCopyTest, LeavesNothingWhenItFails) {
    const std::string copy = Folder.File("copy.exe");
    EXPECT_EQ(
        FailureOf({Program, copy},
                  [](ResourceWriter& w) { w.Remove(Forms, ResourceId::FromName("TNONE"), 0); }),
        "the file holds no resource TNONE of type 10 in language 0");
    // rfind with a start of 0 looks at the beginning of the message alone, so 0 means that it
    // begins with the path.
    EXPECT_EQ(FailureOf({Program, Folder.File("no-folder/copy.exe")}, Replace)
                  .rfind(Folder.File("no-folder/copy.exe") + ": ", 0),
              0u);
    // The system's words for it differ from one system to another.
    EXPECT_EQ(FailureOf({Folder.File("missing.exe"), copy}, Replace)
                  .rfind(Folder.File("missing.exe") + ": ", 0),
              0u);
}

TEST_F(ChangedCopyTest, InPlaceKeepsTheOriginalAsABackupUnlessAskedNot) {
    // The third value asks for a change in place and the fourth for a backup beside it, named with
    // ".orig" added.
    WriteChangedCopy({Program, Program, true, true}, Replace);
    EXPECT_EQ(StoredForm(Program), (Bytes{1, 2, 3}));
    EXPECT_EQ(Load(Program + ".orig"), Original);
    // An earlier backup is never written over.
    const Bytes changed = Load(Program);
    // Stays empty if nothing is thrown, and the comparison below then fails.
    std::string message;
    try {
        WriteChangedCopy({Program, Program, true, true}, Replace);
    } catch (const EFileError& error) {
        message = error.Message();
    }
    EXPECT_EQ(message, Program + ".orig: the backup of an earlier change is there; move it away "
                                 "or give --no-backup");
    // The refusal comes before the program is touched: it still holds the first change.
    EXPECT_EQ(Load(Program), changed);
    EXPECT_EQ(Load(Program + ".orig"), Original);

    WriteChangedCopy({Program, Program, true, false},
                     [](ResourceWriter& w) { w.Replace(Forms, MainForm, 0, {9}); });
    EXPECT_EQ(StoredForm(Program), (Bytes{9}));
    // With no backup asked for, the earlier one may stay and is not refreshed: it holds the first
    // contents, not the {1, 2, 3} version.
    EXPECT_EQ(Load(Program + ".orig"), Original);
    EXPECT_EQ(FilesIn(Folder), (std::set<std::string>{"program.exe", "program.exe.orig"}));
}

TEST_F(ChangedCopyTest, TellsOneFileFromAnother) {
    // Two spellings of one path, which a comparison of the strings would take for different files.
    // The second check names a file that does not exist, and that gives false rather than an
    // error.
    EXPECT_TRUE(SameFile(Program, Folder.File("./program.exe")));
    EXPECT_FALSE(SameFile(Program, Folder.File("other.exe")));
}

} // namespace
} // namespace vorlith
