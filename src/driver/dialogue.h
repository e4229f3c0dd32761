// The dialogue layer: where replies come from, how they are read and echoed, and where
// output records go. One line reader serves the keyboard and the answer file alike.
#pragma once

#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

namespace biflect {

enum class ReplySource { Keyboard, AnswerFile };
enum class To { Screen, Report, Both };
enum class Echo { Rule, Never };

// Thrown to end the run; `status` is the process exit status. A fatal dialogue error has
// already written its diagnostic when this is thrown.
struct RunEnd {
    int status;
};

class Dialogue {
  public:
    Dialogue(std::istream& keyboard, std::ostream& screen, std::ostream& errors);

    // Switches the reply source to the named answer file, for the rest of the run.
    void openAnswerFile(const std::string& name);
    // Creates (or empties) the report file; refuses the answer file under any spelling.
    void openReport(const std::string& name);
    // Creates (or empties) a file that is neither the report nor the answer file.
    std::ofstream createOutputFile(const std::string& name);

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
    // Puts everything written so far on disk (report) and on the screen.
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
    void refuseInputsAsOutput(const std::string& name, bool refuseReport);

    std::istream& keyboard_;
    std::ostream& screen_;
    std::ostream& errors_;
    std::ifstream answerFile_;
    std::string answerName_;
    std::ofstream report_;
    std::string reportName_;
    std::string line_;  // the line the current numeric reply is being read from
    std::size_t position_ = 0;
    long answerLine_ = 0;  // lines of the answer file read so far
};

// The file name a 40-character field names: the field without its trailing blanks.
std::string fileNameOf(std::string_view field);

// Whether two names denote the same existing file, however spelled.
bool sameFile(const std::string& a, const std::string& b);

// A reply shown in a diagnostic: quoted, cut short, with unprintable bytes as '?'.
std::string quoteReply(std::string_view text);

}  // namespace biflect
