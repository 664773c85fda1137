// The one writer of every output file, on each kind of thing a name can stand for: a FIFO and a
// character device are written through, a symlink stays and its target is replaced, a file keeps
// its mode, a read-only file is refused, a name of 250 bytes or one that is not UTF-8 is written
// as given, and a temporary left by a killed run is cleared by the next.

#include "base/WholeFile.h"

#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace crossover::base {
namespace {

namespace fs = std::filesystem;
using test_support::CaseName;
using test_support::PrintTo;
using test_support::ScratchFolder;

constexpr std::string_view Contents = "* a deck\nR1 1 0 1k\n.end\n";

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Make(const fs::path& path, std::string_view text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

fs::perms ModeOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

struct FileCase {
    std::string_view name;
    // Makes what the name given stands for in folder and returns that name.
    std::function<fs::path(const fs::path& folder)> prepare;
    // Checks the folder afterwards; the entries are checked by every case.
    std::function<void(const fs::path& folder, const fs::path& given)> check;
    std::vector<std::string> entries; // in the folder afterwards, sorted
};

const std::string LongName = std::string(246, 'n') + ".cir"; // 250 bytes
const std::string NotUtf8 = "\xff\xfe.cir";

const FileCase WrittenCases[] = {
    {"new_file",
     [](const fs::path& f) { return f / "deck.cir"; },
     [](const fs::path&, const fs::path& given) {
         EXPECT_EQ(Read(given), Contents);
         // 0666 less the umask, as any new file.
         const mode_t mask = ::umask(0);
         ::umask(mask);
         EXPECT_EQ(ModeOf(given), fs::perms(0666 & ~mask));
     },
     {"deck.cir"}},
    {"private_file_keeps_its_mode",
     [](const fs::path& f) {
         Make(f / "deck.cir", "older", fs::perms(0600));
         return f / "deck.cir";
     },
     [](const fs::path&, const fs::path& given) {
         EXPECT_EQ(Read(given), Contents);
         EXPECT_EQ(ModeOf(given), fs::perms(0600));
     },
     {"deck.cir"}},
    {"shared_file_keeps_its_mode",
     [](const fs::path& f) {
         Make(f / "deck.cir", "older", fs::perms(0664));
         return f / "deck.cir";
     },
     [](const fs::path&, const fs::path& given) { EXPECT_EQ(ModeOf(given), fs::perms(0664)); },
     {"deck.cir"}},
    {"symlink_stays_and_its_target_is_replaced",
     [](const fs::path& f) {
         Make(f / "target.cir", "older");
         fs::create_symlink("target.cir", f / "link.cir");
         return f / "link.cir";
     },
     [](const fs::path& f, const fs::path& given) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(given)));
         EXPECT_EQ(fs::read_symlink(given), "target.cir");
         EXPECT_EQ(Read(f / "target.cir"), Contents);
     },
     {"link.cir", "target.cir"}},
    {"dangling_symlink_gets_its_target",
     [](const fs::path& f) {
         fs::create_directory(f / "sub");
         fs::create_symlink("sub/made.cir", f / "link.cir");
         return f / "link.cir";
     },
     [](const fs::path& f, const fs::path& given) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(given)));
         EXPECT_EQ(Read(f / "sub" / "made.cir"), Contents);
     },
     {"link.cir", "sub"}},
    {"chain_of_symlinks",
     [](const fs::path& f) {
         Make(f / "target.cir", "older");
         fs::create_symlink(f / "target.cir", f / "second");
         fs::create_symlink("second", f / "first");
         return f / "first";
     },
     [](const fs::path& f, const fs::path&) { EXPECT_EQ(Read(f / "target.cir"), Contents); },
     {"first", "second", "target.cir"}},
    {"name_of_250_bytes",
     [](const fs::path& f) { return f / LongName; },
     [](const fs::path&, const fs::path& given) { EXPECT_EQ(Read(given), Contents); },
     {LongName}},
    {"name_that_is_not_utf8",
     [](const fs::path& f) { return f / NotUtf8; },
     [](const fs::path&, const fs::path& given) { EXPECT_EQ(Read(given), Contents); },
     {NotUtf8}},
    {"character_device_is_written_through",
     [](const fs::path& f) {
         // The machine's own null device, made again inside the scratch folder.
         if (::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
             throw std::runtime_error("mknod needs root");
         }
         return f / "null";
     },
     [](const fs::path&, const fs::path& given) { EXPECT_TRUE(fs::is_character_file(given)); },
     {"null"}},
};

class WrittenFile : public testing::TestWithParam<FileCase> {};

TEST_P(WrittenFile, EndsAsItShouldWithNothingLeftBeside) {
    const FileCase& c = GetParam();
    const ScratchFolder folder;
    fs::path given;
    try {
        given = c.prepare(folder.Path());
    } catch (const std::runtime_error& why) {
        GTEST_SKIP() << why.what();
    }
    const auto written = base::WriteWholeFile(given, Contents);
    ASSERT_TRUE(written) << written.error();
    c.check(folder.Path(), given);
    EXPECT_EQ(Sorted(folder.Entries()), c.entries);
}

INSTANTIATE_TEST_SUITE_P(WholeFile, WrittenFile, testing::ValuesIn(WrittenCases),
                         CaseName<FileCase>);

// A FIFO is a reader's, not a file to replace: what the reader gets is the contents.
TEST(WholeFile, WritesThroughAFifo) {
    const ScratchFolder folder;
    const fs::path fifo = folder.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Read(fifo); });
    const auto written = base::WriteWholeFile(fifo, Contents);
    EXPECT_TRUE(written) << written.error();
    reader.join();
    EXPECT_EQ(received, Contents);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pipe"});
}

struct RefusedCase {
    std::string_view name;
    std::function<fs::path(const fs::path& folder)> prepare;
    std::string_view reason; // a part of the message
};

const RefusedCase RefusedCases[] = {
    {"read_only_file",
     [](const fs::path& f) {
         Make(f / "deck.cir", "older", fs::perms(0444));
         return f / "deck.cir";
     },
     "read-only"},
    {"folder",
     [](const fs::path& f) {
         fs::create_directory(f / "deck.cir");
         return f / "deck.cir";
     },
     "Is a directory"},
    {"missing_folder", [](const fs::path& f) { return f / "missing" / "deck.cir"; },
     "No such file"},
    {"symlink_loop",
     [](const fs::path& f) {
         fs::create_symlink("b", f / "a");
         fs::create_symlink("a", f / "b");
         return f / "a";
     },
     "symbolic links"},
};

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, LeavesEverythingAsItWas) {
    const RefusedCase& c = GetParam();
    const ScratchFolder folder;
    const fs::path given = c.prepare(folder.Path());
    const auto before = Sorted(folder.Entries());
    std::error_code loop; // a loop of symlinks has no status
    const bool file = fs::is_regular_file(given, loop);
    const std::string old = file ? Read(given) : "";
    const auto written = base::WriteWholeFile(given, Contents);
    EXPECT_FALSE(written) << "written";
    const std::string& message = written.error();
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find(given.string()), std::string::npos) << message;
    EXPECT_EQ(Sorted(folder.Entries()), before);
    if (file) {
        EXPECT_EQ(Read(given), old);
        EXPECT_EQ(ModeOf(given), fs::perms(0444));
    }
}

INSTANTIATE_TEST_SUITE_P(WholeFile, RefusedFile, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

// Another user, in a folder that anybody may write to, may not replace root's file that only
// root may write: the access is checked as the user's, before the rename that the folder allows.
TEST(WholeFile, RefusesAnotherUsersFileInAFolderOpenToAll) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to become another user";
    }
    const ScratchFolder folder;
    fs::permissions(folder.Path(), fs::perms(0777));
    const fs::path deck = folder.Path() / "deck.cir";
    Make(deck, "root's deck", fs::perms(0644));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        const auto written = base::WriteWholeFile(deck, Contents);
        if (written) {
            ::_exit(1);
        }
        ::_exit(written.error().find("Permission denied") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 2: another message, 3: no other user";
    EXPECT_EQ(Read(deck), "root's deck");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"deck.cir"});
}

// Root writing through a symlink in a folder shared by all, whose sticky bit is set (/tmp): the
// link is followed only where the kernel's protected-symlinks rule would follow it, when the
// caller or the folder's owner made it; another user's link would have root replace any file.
struct SharedLinkCase {
    std::string_view name;
    fs::perms folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
};

constexpr uid_t Nobody = 65534;

const SharedLinkCase SharedLinkCases[] = {
    {"another_users_link_in_a_sticky_folder", fs::perms(01777), 0, Nobody, false},
    {"the_callers_own_link_in_a_sticky_folder", fs::perms(01777), 0, 0, true},
    {"the_folder_owners_link_in_their_sticky_folder", fs::perms(01777), Nobody, Nobody, true},
    {"another_users_link_in_a_folder_without_the_sticky_bit", fs::perms(0777), 0, Nobody, true},
};

class SharedFolderLink : public testing::TestWithParam<SharedLinkCase> {};

TEST_P(SharedFolderLink, IsFollowedOnlyAsTheKernelWould) {
    const SharedLinkCase& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a link to another user";
    }
    const ScratchFolder root;
    const fs::path shared = root.Path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    fs::permissions(shared, c.folderMode);
    const fs::path secret = root.Path() / "secret";
    Make(secret, "root's own", fs::perms(0600));
    const fs::path link = shared / "deck.cir";
    fs::create_symlink(secret, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const auto written = base::WriteWholeFile(link, Contents);
    if (c.followed) {
        EXPECT_TRUE(written) << written.error();
        EXPECT_EQ(Read(secret), Contents);
    } else {
        ASSERT_FALSE(written) << "followed";
        const std::string& message = written.error();
        EXPECT_NE(message.find("symlink of another user"), std::string::npos) << message;
        EXPECT_NE(message.find(link.string()), std::string::npos) << message;
        EXPECT_EQ(Read(secret), "root's own");
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Sorted(ScratchFolder::EntriesOf(shared)), std::vector<std::string>{"deck.cir"});
}

INSTANTIATE_TEST_SUITE_P(WholeFile, SharedFolderLink, testing::ValuesIn(SharedLinkCases),
                         CaseName<SharedLinkCase>);

// A stale temporary's name is no proof of whose it is: in a folder shared by all, the clearing
// removes the caller's own and leaves another user's file of the same kind of name.
TEST(WholeFile, ClearsOnlyTheCallersOwnStaleTemporaries) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a file to another user";
    }
    const ScratchFolder folder;
    fs::permissions(folder.Path(), fs::perms(01777));
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // a process id that no longer runs
    const std::string prefix =
        std::string(base::TemporaryPrefix) + "deck.cir." + std::to_string(child);
    const std::string own = prefix + ".aB3xY9";
    const std::string theirs = prefix + ".Qr7tU2";
    Make(folder.Path() / own, "half a deck");
    Make(folder.Path() / theirs, "another user's file");
    ASSERT_EQ(::chown((folder.Path() / theirs).c_str(), Nobody, Nobody), 0);
    ASSERT_TRUE(base::WriteWholeFile(folder.Path() / "deck.cir", Contents));
    EXPECT_EQ(Sorted(folder.Entries()), Sorted({"deck.cir", theirs}));
    EXPECT_EQ(Read(folder.Path() / theirs), "another user's file");
}

// A process that was killed while writing left its temporary; the next run of the same target
// removes it, but not one of a process still running, nor one of another target.
TEST(WholeFile, ClearsTheTemporariesOfAKilledRun) {
    const ScratchFolder folder;
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // a process id that no longer runs
    const std::string prefix(base::TemporaryPrefix);
    const std::string stale = prefix + "deck.cir." + std::to_string(child) + ".aB3xY9";
    const std::string running = prefix + "deck.cir." + std::to_string(::getppid()) + ".aB3xY9";
    const std::string other = prefix + "other.cir." + std::to_string(child) + ".aB3xY9";
    for (const std::string& name : {stale, running, other}) {
        Make(folder.Path() / name, "half a deck");
    }
    ASSERT_TRUE(base::WriteWholeFile(folder.Path() / "deck.cir", Contents));
    EXPECT_EQ(Sorted(folder.Entries()), Sorted({"deck.cir", running, other}));
}

} // namespace
} // namespace crossover::base
