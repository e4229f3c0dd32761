#include "biflect-explore/explore_run.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <thread>

#include "biflect-explore/explore_text.h"
#include "biflect-explore/figures.h"
#include "biflect-explore/options.h"
#include "design/search.h"
#include "support/options.h"
#include "support/output_folder.h"
#include "support/page.h"
#include "support/progress.h"
#include "support/streams.h"
#include "support/svg_device.h"

#include "biflect_version.h"

namespace biflect::tools::explore {
using namespace biflect::design;
namespace {

struct Figure {
    Quantity quantity;
    const char* file;
    const char* caption;
};
constexpr Figure figures[] = {
    {Quantity::TotalLoss, "total-loss.svg", "Total loss (spillover + taper)"},
    {Quantity::SubDiameter, "sub-diameter.svg", "Subreflector diameter"},
    {Quantity::SubtendedAngle, "subtended-angle.svg", "Feed subtended angle"},
};

struct Failure {
    std::string message;
};

// The index page: the problem, a table of the two best designs, every figure.
std::string indexHtml(const Problem& problem, const std::optional<DesignPoint>& gridBest,
                      const std::optional<DesignPoint>& refinedBest,
                      const std::string& summaryText) {
    std::string html = support::pageStart("biflect-explore",
                                          "\n"
                                          "body { font-family: sans-serif; margin: 2em; }\n"
                                          "table { border-collapse: collapse; }\n"
                                          "th, td { border: 1px solid #999; padding: 0.3em 0.6em; "
                                          "text-align: right; }\n"
                                          "th { background: #eee; }\n"
                                          "img { display: block; max-width: 100%; margin: 1em 0 "
                                          "2em; }\n"
                                          "pre { background: #f6f6f6; padding: 1em; white-space: "
                                          "pre-wrap; }\n");
    html += "<h1>Design plane of one main reflector</h1>\n";
    html += "<pre>" + support::escapeHtml(summaryText) + "</pre>\n";
    html += "<h2>Best design</h2>\n";
    if (gridBest && refinedBest) {
        html += support::csvTable(bestCsv(problem, *gridBest, *refinedBest));
        html +=
            "<p>The full report of the refined best, with its profile files: "
            "<code>printf 'y\\nbest.ans\\n' | biflect</code> in this folder (see "
            "<a href=\"best.ans\">best.ans</a>).</p>\n";
    } else {
        html += "<p>No best design: the summary above says why.</p>\n";
    }
    html +=
        "<p>Every design: <a href=\"designs.csv\">designs.csv</a>; the best: "
        "<a href=\"best.csv\">best.csv</a>.</p>\n";
    for (const Figure& figure : figures)
        html += support::figureSection(figure.file, figure.caption);
    return html + support::pageEnd();
}

int explore(const Options& options, std::ostream& out, std::ostream& err, bool progressBar) {
    const Problem& problem = options.problem;
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const int threads = options.threads > 0
                            ? options.threads
                            : int(std::max(1u, std::thread::hardware_concurrency()));
    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(options.out);
    support::ProgressBar bar(err, "biflect-explore: ", progressBar);
    const std::vector<DesignPoint> grid =
        designGrid(problem, threads, [&bar](std::size_t done, std::size_t total) {
            bar.update(total == 0 ? 1 : double(done) / double(total),
                       std::to_string(done) + "/" + std::to_string(total) + " designs");
        });
    bar.finish();

    const std::optional<std::size_t> best = bestPoint(problem, grid);
    std::optional<DesignPoint> gridBest, refinedBest;
    if (best) {
        gridBest = grid[*best];
        refinedBest = refine(problem, *gridBest);
    }

    std::vector<std::string> files;
    folder.write("designs.csv", designsCsv(problem, grid));
    files.push_back("designs.csv");
    folder.write("best.csv", gridBest ? bestCsv(problem, *gridBest, *refinedBest)
                                      : "design," + csvHeader(problem) + '\n');
    files.push_back("best.csv");
    if (refinedBest) {
        folder.write("best.ans", answerFile(problem, *refinedBest));
        files.push_back("best.ans");
    }
    for (const Figure& figure : figures) {
        folder.write(figure.file, drawMap(problem, grid, figure.quantity, gridBest, refinedBest,
                                          folder.pathOf(figure.file)));
        files.push_back(figure.file);
    }
    files.push_back("index.html");
    const std::string text = summary(problem, grid, best, refinedBest, folder.path(), files);
    folder.write("index.html", indexHtml(problem, gridBest, refinedBest, text));
    // an earlier run's answer file would design a best this grid does not have
    if (!refinedBest) folder.remove("best.ans");
    support::Screen(out, err, "biflect-explore").write(text);
    return 0;
}

}  // namespace

int runExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressBar) {
    const Options options = parseOptions(args);
    if (const std::optional<int> status = support::answer(
            options.request, options.error,
            {"biflect-explore", usageLine, help, biflect::versionLine("biflect-explore")}, out,
            err))
        return *status;
    try {
        return explore(options, out, err, progressBar);
    } catch (const Failure& failure) {
        err << "biflect-explore: " << failure.message << '\n';
        return 1;
    } catch (const std::exception& error) {
        err << "biflect-explore: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace biflect::tools::explore
