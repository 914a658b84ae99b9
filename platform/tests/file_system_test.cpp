// The file system in memory must behave as the host's for every operation
// the writers use: the same steps on both give the same answers and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "temp_folder.h"

namespace korv::platform {
namespace {

// Runs the steps in folder (ending in '/') and records every answer.
std::vector<std::string> Steps(TFileSystem& fs, const std::string& folder) {
    // The log is all that the steps produce, since nothing is asserted here. Entries are compared
    // by position, and each carries its own label so that a mismatch names the step. The steps
    // build on the files that earlier ones leave, so a step put in the middle can change the
    // answers after it.
    std::vector<std::string> log;
    const auto note = [&](const std::string& what, bool ok) { log.push_back(what + (ok ? " yes" : " no")); };
    const auto content = [&](const std::string& name) {
        std::string bytes;
        log.push_back(name + " = " + (fs.ReadWhole(folder + name, 1024, bytes) ? bytes : std::string("<none>")));
    };
    note("open missing for reading", fs.Open(folder + "a", TOpenMode::Read) != nullptr);
    note("open missing for update", fs.Open(folder + "a", TOpenMode::Update) != nullptr);
    {
        auto f = fs.Open(folder + "a", TOpenMode::Create);
        note("create", f != nullptr);
        // Three bytes written at offset 3 end at 3 + 3 = 6, though nothing wrote bytes 0 to 2. The
        // content logged after the close shows what each system puts in that gap.
        note("write past the end", f->WriteAt(3, "xyz", 3));
        note("size 6", f->Size() == 6);
        char b[8] = {};
        // Offsets 4 to 6 are asked of a file whose last byte is at 5, so the exact read lacks one
        // byte. ReadSomeAt starts at the same place and logs its count instead, where at most two
        // bytes are there to be had.
        note("read beyond the end", f->ReadAt(4, b, 3));
        log.push_back("read some " + std::to_string(f->ReadSomeAt(4, b, 8)));
        // Cutting to 4 drops the y and z at offsets 4 and 5 and keeps the gap and the x. The size
        // check further down relies on this.
        note("resize", f->Resize(4));
        note("close", f->Close());
    }
    content("a");
    note("a is a file", fs.IsFile(folder + "a"));
    note("a is no folder", !fs.IsFolder(folder + "a"));
    uint64_t size = 0;
    note("size of a", fs.FileSize(folder + "a", size) && size == 4);
    // The size is logged for files alone, because the size of a folder is the host's own matter.
    // The time is left out too, as the two systems run on different clocks.
    const auto status = [&](const std::string& name) {
        TFileStatus st;
        if (!fs.Status(folder + name, st))
            return name + ": nothing";
        const char* kind = st.Kind == TFileStatus::TKind::File ? "file" : st.Kind == TFileStatus::TKind::Folder ? "folder" : "other";
        return name + ": " + kind + (st.Kind == TFileStatus::TKind::File ? " of " + std::to_string(st.Size) : "");
    };
    // The names are logged in the order ListFolder gives them, so the order counts in the
    // comparison as well as the names.
    const auto listing = [&](const std::string& name) {
        std::vector<std::string> names;
        std::string line = "list " + name + (fs.ListFolder(folder + name, names) ? ":" : " refused");
        for (const auto& n : names)
            line += " " + n;
        log.push_back(line);
    };
    const auto modified = [&](const std::string& name) {
        TFileStatus st;
        return fs.Status(folder + name, st) ? st.Modified : -1;
    };
    log.push_back(status("a"));
    log.push_back(status("none"));
    note("make folder d", fs.MakeFolder(folder + "d"));
    note("make folder d again", fs.MakeFolder(folder + "d"));
    note("d is a folder", fs.IsFolder(folder + "d/"));
    note("create over a folder", fs.Open(folder + "d", TOpenMode::Create) != nullptr);
    note("copy a to b", fs.CopyFile(folder + "a", folder + "b", nullptr));
    note("copy missing", fs.CopyFile(folder + "none", folder + "c", nullptr));
    {
        note("write to a read-only handle", fs.Open(folder + "a", TOpenMode::Read)->WriteAt(0, "q", 1));
        // This handle is opened before b takes the place of a, and must go on reading the old
        // bytes. The first byte tells them apart: b was given a B there, while in a it lies in the
        // gap.
        auto old = fs.Open(folder + "a", TOpenMode::Read);
        auto b = fs.Open(folder + "b", TOpenMode::Update);
        note("update b", b->WriteAt(0, "B", 1) && b->Close());
        // The time is taken before the commit, because afterwards the name b no longer leads to
        // the file.
        const int64_t written = modified("b");
        note("commit b over a", fs.CommitAtomic(folder + "b", folder + "a", nullptr));
        note("the commit keeps the time b was written", modified("a") == written);
        // c starts out as the byte that is looked for, so the answer of ReadAt has to be tested
        // with it.
        char c = 0;
        note("the old a stays readable", old->ReadAt(0, &c, 1) && c == '\0');
    }
    content("a");
    content("b");
    // The commit above has used up b, so its source is now missing, and a must stay as it is.
    note("commit missing", fs.CommitAtomic(folder + "b", folder + "a", nullptr));
    note("write atomic", fs.WriteAtomic(folder + "e", "new", nullptr));
    content("e");
    log.push_back(status("d"));
    listing("");
    listing("d");
    listing("e");
    listing("none");
    // The file e holds the three bytes of "new", one more than the limit of 2.
    note("read whole over the limit", [&] {
        std::string bytes;
        return fs.ReadWhole(folder + "e", 2, bytes);
    }());
    note("allow owner write", fs.AllowOwnerWrite(folder + "e"));
    note("remove e", fs.Remove(folder + "e"));
    note("remove e again", fs.Remove(folder + "e"));
    note("d is no link", fs.IsLink(folder + "d"));
    note("remove folder a (a file)", fs.RemoveFolder(folder + "a"));
    note("make d/f", fs.WriteAtomic(folder + "d/f", "f", nullptr));
    // The doubled separator should lead to the same folder; the listing that follows shows whether
    // g landed beside f.
    note("make d//g", fs.WriteAtomic(folder + "d//g", "g", nullptr));
    listing("d");
    note("remove d//g", fs.Remove(folder + "d//g"));
    // g is gone by now but f is still there, so d is not empty. Only after f is removed can the
    // folder go, and the trailing slash must not matter then.
    note("remove folder d holding f", fs.RemoveFolder(folder + "d"));
    note("remove d/f", fs.Remove(folder + "d/f"));
    note("remove folder d", fs.RemoveFolder(folder + "d/"));
    note("remove folder d again", fs.RemoveFolder(folder + "d"));
    return log;
}

TEST(FileSystem, MemoryBehavesAsTheHost) {
    testing::TempFolder folder;
    TMemoryFileSystem memory;
    // Steps works inside a folder that exists already; the temporary folder gives the host one,
    // and memory needs its own.
    memory.MakeFolder("/m");
    const std::vector<std::string> host = Steps(HostFileSystem(), folder.Path());
    EXPECT_EQ(Steps(memory, "/m/"), host);
    // Equal logs say only that the two systems agree. This line ties one answer to a fixed value.
    EXPECT_EQ(host.front(), "open missing for reading no");
}

TEST(FileSystem, MemoryDatesWhatIsWrittenByItsClock) {
    TMemoryFileSystem memory;
    const uint8_t bytes[] = {'x'};
    memory.SetClock(100);
    memory.SetFile("/f", bytes, sizeof bytes);
    // Moving the clock alone must not touch the file, which keeps 100 until the write below dates
    // it 200. That write puts one byte at offset 1, so the size becomes 2.
    memory.SetClock(200);
    TFileStatus st;
    ASSERT_TRUE(memory.Status("/f", st));
    EXPECT_EQ(st.Modified, 100);
    auto f = memory.Open("/f", TOpenMode::Update);
    ASSERT_TRUE(f->WriteAt(1, bytes, 1));
    ASSERT_TRUE(memory.Status("/f", st));
    EXPECT_EQ(st.Modified, 200);
    EXPECT_EQ(st.Size, 2u);
}

TEST(FileSystem, MemoryMarksPrograms) {
    TMemoryFileSystem memory;
    const uint8_t bytes[] = {'#', '!'};
    memory.SetFile("/p", bytes, sizeof bytes);
    memory.MarkExecutable("/p");
    // Marking a name that does not exist must not bring it into being as a program.
    memory.MarkExecutable("/missing");
    EXPECT_TRUE(memory.IsExecutable("/p"));
    EXPECT_FALSE(memory.IsExecutable("/missing"));
    // A file put in place takes the mode of the one that replaces it.
    ASSERT_TRUE(memory.CommitAtomic("/p", "/q", nullptr));
    EXPECT_TRUE(memory.IsExecutable("/q"));
    EXPECT_FALSE(memory.IsExecutable("/p"));
    // The new /p is written without the mark, so committing it over /q takes the mark away again.
    // Both commits used up /p, which leaves /q as the only name.
    ASSERT_TRUE(memory.WriteAtomic("/p", "x", nullptr));
    ASSERT_TRUE(memory.CommitAtomic("/p", "/q", nullptr));
    EXPECT_FALSE(memory.IsExecutable("/q"));
    EXPECT_EQ(memory.FileNames(), std::vector<std::string>{"/q"});
    memory.Clear();
    EXPECT_TRUE(memory.FileNames().empty());
}

} // namespace
} // namespace korv::platform
