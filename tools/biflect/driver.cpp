/*
 * Drives one run: start-up picks the reply source and the report file, a reflector is entered,
 * then the task menu loops until task 4. Task 0 runs the particular-design stages in order, each
 * reading what the one before left in the shared Run. It stops early on a verdict that leaves no
 * usable feed table. A fatal dialogue error throws RunEnd, which runBiflect turns into the exit
 * status.
 */
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "biflect/run.h"
#include "biflect/stages/stages.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

void startUp(Dialogue& io, const std::optional<std::string>& answerFile) {
    io.prompt({" Tessaroy", slash, " File input? "});
    // Typed replies are not echoed, so the screen is the same either way.
    if (answerFile || io.yes()) {
        io.prompt({" Enter file "});
        // The answer file's name is typed, since the source switches only once it is open; the
        // report's name that follows is read from the answer file and echoed.
        io.openAnswerFile(answerFile ? *answerFile : fileNameOf(io.readFileName(Echo::Never)));
        io.prompt({" Enter output file "});
        io.openReport(fileNameOf(io.readFileName(Echo::Rule)));
    } else {
        io.openReport("biflect.out");
    }
}

void particularDesign(Run& run) {
    placeDesignStage(run);
    const Verdict verdict = feedTableStage(run);
    // With no feed table to work from, the later stages are skipped; an Unrealizable table still
    // gets its loss sweeps, but no profile files.
    if (verdict == Verdict::NotFitted || verdict == Verdict::RowsOutOfRange) return;
    if (verdict == Verdict::Realizable) profileExportStage(run);
    lossSweepStage(run);
    while (distributionStage(run)) patternStage(run);
}

void taskMenu(Run& run) {
    Dialogue& io = run.io;
    for (;;) {
        io.prompt({slash, " Origin to Vertex: ", F(9, 4, run.reflector.originToVertex), slash,
                   slash, " Enter task: 0 particular design", slash, "       vary: 1 feed position",
                   slash, "       vary: 2 subreflector center ", slash,
                   "             3 new reflector ", slash, "             4 stop "});
        io.read(run.task);
        switch (run.task) {
            case 0:
                particularDesign(run);
                break;
            case 1:
                varyFeedPosition(run);
                break;
            case 2:
                varySubCentre(run);
                break;
            case 3:
                enterReflector(run);
                break;
            case 4:
                return;
            // Any other task number is ignored and the menu is asked again.
            default:
                break;
        }
    }
}

// " biflect: report in biflect.out; profiles in sub.tic and main.tic": a typed run
// shows no file names on its screen, so its user is told where the files went.
std::string whereFilesWent(const Dialogue& io) {
    std::string line = " biflect: report in " + io.reportName();
    const std::vector<std::string>& files = io.createdFiles();
    if (files.empty()) return line;
    line += files.size() == 1 ? "; profile in " : "; profiles in ";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // For three files a, b, c: i=1 adds ", " and i=2 adds " and ", giving "a, b and c".
        if (i > 0) line += i + 1 == files.size() ? " and " : ", ";
        line += files[i];
    }
    return line;
}

}  // namespace

int runBiflect(std::istream& keyboard, std::ostream& screen, std::ostream& errors,
               const std::optional<std::string>& answerFile) {
    // The tables are large; the run state lives on the heap, allocated once.
    auto run = std::make_unique<Run>(keyboard, screen, errors);
    try {
        startUp(run->io, answerFile);
        enterReflector(*run);
        taskMenu(*run);
        // The report is written out before the summary, so it is whole on disk when the user is
        // told where it is.
        run->io.flush();
        if (run->io.INPUTL == ReplySource::Keyboard) errors << whereFilesWent(run->io) << '\n';
        return 0;
    } catch (const RunEnd& end) {
        return end.status;
    }
}

}  // namespace biflect
