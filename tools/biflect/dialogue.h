// The dialogue layer: where replies come from, how they are read and echoed, and where
// output records go. One line reader serves the keyboard and the answer file alike.
#pragma once

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace biflect {

enum class ReplySource { Keyboard, AnswerFile };
enum class To { Screen, Report, Both };
enum class Echo { Rule, Never };

// Thrown to end the run; `status` is the process exit status. A fatal dialogue error has
// already written its diagnostic when this is thrown.
struct RunEnd {
    int status;
};

// The longest reply line read; a longer one ends the run, and no more of it is read.
inline constexpr std::size_t longestLine = 64 * 1024;

// A file the run writes (the report or a profile file). It is this run's alone while
// open: a file under its name is locked before it is replaced, so a file that another run
// is writing is refused whole. The new file is made beside the name and renamed over it,
// so that a link under the name is replaced, never written through: the report at once
// (it grows as the run goes), a profile file once it is whole (a run that ends before
// leaves the file under its name as it was). Records are kept and written in pieces of
// up to 64 KiB, every write checked: when a piece is full, before each reply is awaited,
// at closing and when the run ends; so the report is whole on disk whenever the run
// waits or stops.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

  private:
    friend class Dialogue;
    int fd_ = -1;
    int replaced_ = -1;      // the file under the name, locked until the new one replaces it
    std::string temporary_;  // the new file's name until it is renamed into place
    std::string name_;
    std::string kind_;     // "report file " or empty, as the diagnostics name it
    std::string pending_;  // records not yet written
};

// The size of the piece of records (and of screen text) kept before it is written.
inline constexpr std::size_t outputPiece = 64 * 1024;

class Dialogue {
  public:
    Dialogue(std::istream& keyboard, std::ostream& screen, std::ostream& errors);

    // Switches the reply source to the named answer file, for the rest of the run.
    void openAnswerFile(const std::string& name);
    // Creates (or empties) the report file; refuses the answer file under any spelling.
    void openReport(const std::string& name);
    // Creates (or empties) a file that is neither the report nor the answer file.
    OutputFile createOutputFile(const std::string& name);
    // One record to a file of createOutputFile, and its closing, which writes what the
    // file keeps; a write error ends the run, naming the file and the reason.
    void record(OutputFile& file, std::initializer_list<std::string_view> items);
    void close(OutputFile& file);
    // The report's name (empty before it is opened) and the names of the other files
    // created, in order of first creation, each once.
    const std::string& reportName() const { return report_.name(); }
    const std::vector<std::string>& createdFiles() const { return created_; }

    // A prompt: screen only, left open for the reply.
    void prompt(std::initializer_list<std::string_view> items);
    // A record: its items, then a line end, to one destination or both.
    void put(To to, std::initializer_list<std::string_view> items);

    // Free-form numeric replies of one to three values; echoed from the answer file
    // unless the caller says Never.
    void read(float& a, Echo echo = Echo::Rule);
    void read(float& a, float& b, Echo echo = Echo::Rule);
    void read(float& a, float& b, float& c, Echo echo = Echo::Rule);
    void read(int& a, Echo echo = Echo::Rule);

    // A file-name reply: the 40-character field of one line, blank-padded. From the
    // answer file the field is echoed as one line when `echo` is Rule.
    std::string readFileName(Echo echo);

    // The yes/no reader: +1 yes, -1 no, 0 neither; stored in `answer` and returned.
    int NYES(int& answer);
    bool yes() {
        int answer = 0;
        return NYES(answer) == 1;
    }

    // Writes " *** biflect: <what>" to standard error and ends the run with status 1.
    [[noreturn]] void fatal(const std::string& what);
    // The same for what is wrong with the reply just read: from the answer file the
    // diagnostic names the file and the line the reply came from.
    [[noreturn]] void replyError(const std::string& what);
    // Writes what the report keeps, then puts what is kept for the screen on it; a write
    // error of the report ends the run with the screen as far as the record that met it.
    void flush();

    ReplySource INPUTL = ReplySource::Keyboard;

  private:
    enum class Kind { Real, Integer };
    struct Slot {
        Kind kind;
        float* real;
        int* integer;
    };
    void readValues(std::initializer_list<Slot> slots, Echo echo);
    std::string_view nextToken();
    std::string readLine();
    void refuseInputsAsOutput(const std::string& name, const std::string& kind, bool refuseReport);
    enum class Placing { AtOpening, AtClosing };
    OutputFile openOutput(const std::string& name, const std::string& kind, Placing placing);
    // Renames the file into place, when it is not there yet.
    void place(OutputFile& file);
    // The screen may go away (a closed pipe, a full disk): the run goes on without it.
    template <class Write>
    void toScreen(Write write);
    void show(std::initializer_list<std::string_view> items, bool endLine);
    void loseScreen(const std::string& reason);
    // Writes what `file` keeps; a failure ends the run naming the file and the reason.
    void writeKept(OutputFile& file);
    void showKept();

    std::istream& keyboard_;
    std::ostream& screen_;
    std::ostream& errors_;
    bool screenLost_ = false;
    // The screen's text once a report record is kept: written after the report, so that
    // a write error of the report leaves the screen at the record that met it.
    std::string screenKept_;
    struct Mark {
        std::size_t reportEnd;  // the end of a kept report record
        std::size_t screenEnd;  // the screen text kept when it was recorded
    };
    std::vector<Mark> marks_;
    bool ending_ = false;  // fatal() is writing what is kept
    std::ifstream answerFile_;
    std::string answerName_;
    OutputFile report_;
    std::vector<std::string> created_;
    std::string line_;  // the line the current numeric reply is being read from
    std::size_t position_ = 0;
    long answerLine_ = 0;   // lines of the answer file read so far
    bool afterCr_ = false;  // the last line ended in CR: a LF next is part of its end
};

// The file name a 40-character field names: the field without its trailing blanks.
std::string fileNameOf(std::string_view field);

// Whether two names denote the same existing file, however spelled.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace biflect
