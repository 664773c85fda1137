// The installed program as a screen reader meets it: virir-designer opens a design file given on
// its command line, and another process reads its Parts list, Figures and Directivity tables over
// the accessibility bus (AT-SPI), cell by cell, against the commands' output for the same file, and
// the warnings of response beside the figures, as text.
// Runs inside atspi-session.sh, which provides the X server, the session bus and the
// accessibility bus.

#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/designer/TablesAgainstCommands.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ScratchFolder.h"

#include <atspi/atspi.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>

namespace ts = crossover::test_support;

namespace {

// A guard only: the tables are filled on a worker after the window opens, which takes seconds
// under the sanitizers.
constexpr std::chrono::seconds TablesGuard{240};
constexpr std::chrono::seconds QuitGuard{60};

template <typename T> struct GObjectRelease {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T> using Held = std::unique_ptr<T, GObjectRelease<T>>;

// Every call over the bus may fail while the window is still being made; each failure is a
// reason to look again, and the last one is what a timeout reports.
class Reader {
public:
    std::string lastFailure = "nothing read yet";

    bool Failed(GError* error) {
        if (error == nullptr) {
            return false;
        }
        lastFailure = error->message;
        g_error_free(error);
        return true;
    }

    std::optional<std::string> Description(AtspiAccessible* accessible) {
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_description(accessible, &error);
        if (Failed(error) || text == nullptr) {
            return std::nullopt;
        }
        std::string description(text);
        g_free(text);
        return description;
    }

    // The whole text through the Text interface, as a screen reader reads a label's text.
    std::optional<std::string> Text(AtspiAccessible* accessible) {
        Held<AtspiText> text(atspi_accessible_get_text_iface(accessible));
        if (text == nullptr) {
            lastFailure = "no Text interface";
            return std::nullopt;
        }
        GError* error = nullptr;
        const gint count = atspi_text_get_character_count(text.get(), &error);
        if (Failed(error)) {
            return std::nullopt;
        }
        gchar* whole = atspi_text_get_text(text.get(), 0, count, &error);
        if (Failed(error) || whole == nullptr) {
            return std::nullopt;
        }
        std::string read(whole);
        g_free(whole);
        return read;
    }

    std::optional<std::string> Name(AtspiAccessible* accessible) {
        GError* error = nullptr;
        gchar* name = atspi_accessible_get_name(accessible, &error);
        if (Failed(error) || name == nullptr) {
            return std::nullopt;
        }
        std::string text(name);
        g_free(name);
        return text;
    }

    // The application whose process is pid among those registered on the bus.
    Held<AtspiAccessible> Application(pid_t pid) {
        Held<AtspiAccessible> desktop(atspi_get_desktop(0));
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(desktop.get(), &error);
        if (Failed(error)) {
            return nullptr;
        }
        for (gint i = 0; i < count; ++i) {
            Held<AtspiAccessible> application(
                atspi_accessible_get_child_at_index(desktop.get(), i, &error));
            if (Failed(error) || application == nullptr) {
                continue;
            }
            const guint owner = atspi_accessible_get_process_id(application.get(), &error);
            if (!Failed(error) && static_cast<pid_t>(owner) == pid) {
                lastFailure = "the application has no table of that name yet";
                return application;
            }
        }
        lastFailure = "the program is not registered on the accessibility bus yet";
        return nullptr;
    }

    // The control of the role (any, for ATSPI_ROLE_INVALID) and name under accessible, depth
    // first; the cells of tables are not searched.
    Held<AtspiAccessible> Find(AtspiAccessible* accessible, AtspiRole wanted,
                               const std::string& name) {
        GError* error = nullptr;
        const AtspiRole role = atspi_accessible_get_role(accessible, &error);
        if (Failed(error)) {
            return nullptr;
        }
        if ((wanted == ATSPI_ROLE_INVALID || role == wanted) && Name(accessible) == name) {
            return Held<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(accessible)));
        }
        if (role == ATSPI_ROLE_TABLE) {
            return nullptr;
        }
        const gint count = atspi_accessible_get_child_count(accessible, &error);
        if (Failed(error)) {
            return nullptr;
        }
        for (gint i = 0; i < count; ++i) {
            Held<AtspiAccessible> child(atspi_accessible_get_child_at_index(accessible, i, &error));
            if (Failed(error) || child == nullptr) {
                continue;
            }
            if (auto found = Find(child.get(), wanted, name)) {
                return found;
            }
        }
        return nullptr;
    }

    // Every cell of the table through its Table interface, row by row: its name and
    // description.
    std::optional<ts::ShownTable> Cells(AtspiAccessible* accessible) {
        Held<AtspiTable> table(atspi_accessible_get_table_iface(accessible));
        if (table == nullptr) {
            lastFailure = "the table has no Table interface";
            return std::nullopt;
        }
        GError* error = nullptr;
        const gint rows = atspi_table_get_n_rows(table.get(), &error);
        if (Failed(error)) {
            return std::nullopt;
        }
        const gint columns = atspi_table_get_n_columns(table.get(), &error);
        if (Failed(error)) {
            return std::nullopt;
        }
        ts::ShownTable cells(static_cast<std::size_t>(rows));
        for (gint r = 0; r < rows; ++r) {
            for (gint c = 0; c < columns; ++c) {
                Held<AtspiAccessible> cell(
                    atspi_table_get_accessible_at(table.get(), r, c, &error));
                if (Failed(error) || cell == nullptr) {
                    return std::nullopt;
                }
                auto text = Name(cell.get());
                auto description = Description(cell.get());
                if (!text || !description) {
                    return std::nullopt;
                }
                cells[r].push_back({*text, *description});
            }
        }
        return cells;
    }
};

// virir-designer with its arguments in a child process of its own, its output kept in files;
// ended when this goes.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder)
        : errPath_((folder / "designer.err").string()) {
        std::vector<const char*> argv{program.c_str()};
        for (const std::string& a : arguments) {
            argv.push_back(a.c_str());
        }
        argv.push_back(nullptr);
        const std::string outPath = (folder / "designer.out").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
    }
    ~RunningProgram() {
        if (Running()) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running() {
        if (pid_ <= 0 || ended_) {
            return false;
        }
        ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    std::string Errors() const { return ts::ReadWhole(errPath_); }

    // The exit status once the program has ended, or nothing when it runs on past the guard or
    // was killed by a signal.
    std::optional<int> ExitStatus(std::chrono::seconds guard) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended_ || !WIFEXITED(status_)) {
            return std::nullopt;
        }
        return WEXITSTATUS(status_);
    }

private:
    std::string errPath_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0; // waitpid's, once ended_
};

ts::ChildOutcome CommandRun(const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder) {
    const ts::ChildOutcome outcome = ts::RunChild(VIRIR_DESIGN, arguments, folder.string());
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome.err;
    return outcome;
}

// The window's text of a command's warnings: "Warning: " and each of its "warning:" lines.
std::string WarningsShown(const std::string& err) {
    std::string shown;
    std::istringstream lines(err);
    const std::string mark = "virir-design: warning: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(mark)) {
            shown += (shown.empty() ? "" : "\n") + ("Warning: " + line.substr(mark.size()));
        }
    }
    return shown;
}

} // namespace

TEST(DesignerOverAtspi, TheTablesReadOverTheBusAsTheCommandsOfTheSameFile) {
    ts::ScratchFolder folder;
    for (const auto* driver : {&ts::Tweeter(), &ts::MidRange(), &ts::Woofer()}) {
        ts::WriteFrd(folder.Path(), *driver, true);
    }
    // A band beyond both ends of the drivers' files: response warns of it, and still gives its
    // figures.
    const std::string design =
        ts::WriteExampleDesign(folder.Path(), "design.json", true, [](auto& d) {
            d.band = "5-50k";
        }).string();
    const nlohmann::json parts = nlohmann::json::parse(
        CommandRun({"parts", "--design", design, "--format", "json"}, folder.Path()).out);
    const ts::ChildOutcome response = CommandRun({"response", "--design", design}, folder.Path());
    const ts::ChildOutcome curves =
        CommandRun({"response", "--cta2034", "--design", design}, folder.Path());
    const std::string warnings = WarningsShown(response.err);
    ASSERT_FALSE(warnings.empty()) << response.err;

    // Qt's bridge onto the accessibility bus, which it otherwise opens only when the desktop
    // says a screen reader is running; the program's settings in the scratch folder.
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "settings").c_str(), 1);
    RunningProgram designer(VIRIR_DESIGNER, {design}, folder.Path());
    ASSERT_EQ(atspi_init(), 0);
    // Replies may be slow while the window opens under the sanitizers; a late one is no failure.
    atspi_set_timeout(10000, 60000);

    Reader reader;
    std::optional<std::string> partsDiffer = "not read", figuresDiffer = "not read",
                               warningsDiffer = "not read", curvesDiffer = "not read";
    const auto deadline = std::chrono::steady_clock::now() + TablesGuard;
    while ((partsDiffer || figuresDiffer || warningsDiffer || curvesDiffer) &&
           std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(designer.Running()) << "virir-designer ended: " << designer.Errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Held<AtspiAccessible> application = reader.Application(designer.Pid());
        if (application == nullptr) {
            continue;
        }
        // Each look asks the program again: the cells change while the worker fills them.
        atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
        atspi_accessible_clear_cache(application.get());
        const auto cellsOf = [&](const char* name) -> std::optional<ts::ShownTable> {
            Held<AtspiAccessible> table = reader.Find(application.get(), ATSPI_ROLE_TABLE, name);
            if (table == nullptr) {
                reader.lastFailure = std::string(name) + ": not found";
                return std::nullopt;
            }
            return reader.Cells(table.get());
        };
        if (const auto rows = cellsOf("Parts list")) {
            ts::TableCells names;
            for (const auto& row : *rows) {
                names.emplace_back();
                for (const ts::ShownCell& cell : row) {
                    names.back().push_back(cell.text);
                }
            }
            partsDiffer = ts::PartsDisagreement(names, parts);
        } else {
            partsDiffer = reader.lastFailure;
        }
        const auto ways = cellsOf("Ways");
        const auto sum = ways ? cellsOf("Sum") : std::nullopt;
        figuresDiffer = sum ? ts::SheetDisagreement({*ways, *sum}, response.out)
                            : std::optional(reader.lastFailure);
        const auto offAxis = cellsOf("Curves off axis");
        curvesDiffer = offAxis ? ts::SheetDisagreement({*offAxis}, curves.out)
                               : std::optional(reader.lastFailure);
        Held<AtspiAccessible> label =
            reader.Find(application.get(), ATSPI_ROLE_INVALID, "Figures warnings");
        const auto read = label ? reader.Text(label.get()) : std::nullopt;
        warningsDiffer = !read ? std::optional("Figures warnings: " + reader.lastFailure)
                         : *read != warnings ? std::optional("read \"" + *read + "\"")
                                             : std::nullopt;
    }
    EXPECT_FALSE(partsDiffer) << *partsDiffer;
    EXPECT_FALSE(figuresDiffer) << *figuresDiffer;
    EXPECT_FALSE(curvesDiffer) << *curvesDiffer;
    EXPECT_FALSE(warningsDiffer) << *warningsDiffer << ", response warned:\n" << warnings;

    // File, Quit, as a screen reader's user chooses it: the program ends on its own and whole,
    // which lets the sanitizers' leak check run in it.
    ASSERT_TRUE(designer.Running()) << designer.Errors();
    Held<AtspiAccessible> application = reader.Application(designer.Pid());
    ASSERT_NE(application, nullptr) << reader.lastFailure;
    Held<AtspiAccessible> quit = reader.Find(application.get(), ATSPI_ROLE_MENU_ITEM, "Quit");
    ASSERT_NE(quit, nullptr) << reader.lastFailure;
    Held<AtspiAction> action(atspi_accessible_get_action_iface(quit.get()));
    ASSERT_NE(action, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(atspi_action_do_action(action.get(), 0, &error) && !reader.Failed(error))
        << reader.lastFailure;
    EXPECT_EQ(designer.ExitStatus(QuitGuard), std::optional<int>(0)) << designer.Errors();
    EXPECT_EQ(atspi_exit(), 0);
}
