/*
 * Runs one exploration of a main reflector's design plane and writes its files. The feed file is
 * read into the problem first. Runs that cannot be mapped or would cost too much are refused
 * before the output folder is taken, so a refused run writes nothing. The grid is then designed,
 * its best picked and refined, and the phase centre fitted when asked. With a frequency, a
 * physical-optics map is built and analysed, and the best is refined again by it. designs.csv,
 * best.csv, best.ans, the SVG maps and index.html go into the folder, and the summary goes to the
 * screen. runExplore turns each exception type into an exit status.
 */
#include "biflect-explore/explore_run.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <ostream>

#include "biflect-explore/figures.h"
#include "biflect-explore/options.h"
#include "design/design_options.h"
#include "design/diffraction_search.h"
#include "design/search.h"
#include "design/search_text.h"
#include "illumination/feed_formats.h"
#include "support/escape.h"
#include "support/format.h"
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

// One table entry drives both the file explore writes and the section indexHtml links, so a figure
// added here appears in both places.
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
// With a frequency, before the others: the directivity by geometric optics over the grid,
// and by physical optics over the coarser grid of --po-grid.
constexpr Figure directivityFigures[] = {
    {Quantity::GoDirectivity, "go-directivity.svg",
     "Directivity by geometric optics, the blocked area charged once"},
    {Quantity::PoDirectivity, "po-directivity.svg",
     "Directivity by physical optics on the subreflector (coarser grid)"},
};

// A failure that is not the command line's fault; runExplore prints its message alone and returns
// 1.
struct Failure {
    std::string message;
};

// A refusal of the command line; runExplore prints it with the usage line through
// refuseCommandLine.
struct Usage {
    std::string message;
};

// A feed-pattern file that cannot be used: one line, status 2.
struct FeedFileError {
    // Caught apart from Usage, so that its message is printed without the usage line.
    std::string message;
};

// The problem of the options, with its feed file read.
Problem withFeedFile(const Options& options) {
    // Without --feed-pattern the options' own feed stands unchanged.
    Problem problem = options.problem;
    if (options.feedPattern.empty()) return problem;
    // The escaped name serves both as the error message's subject and as the tabulated feed's
    // label.
    const std::string name = support::escaped(options.feedPattern);
    const FeedFileResult read = readFeedFile(
        options.feedPattern,
        FeedReading{options.feedFrequency, "--feed-frequency", options.physicsConvention});
    // A failed read stops the run before any other check or work.
    if (!read.ok()) throw FeedFileError{feedFileMessage(name, read)};
    problem.feed = TabulatedFeed{read.table, name};
    return problem;
}

// The program's own work beside the library's, on one core (docs/performance.md): each
// figure over each point of the grid (designs.csv about as much as one), and the rest of a
// run, whatever its size.
constexpr double secondsPerFigurePoint = 6.5e-6;
constexpr double secondsPerRun = 0.1;

// Refuses a run beyond the limits, with its estimate; says the estimate of one that takes
// a while. The estimate is made before any design, in well under a second.
void checkCost(const Problem& problem, int poGrid, int threads, std::ostream& err) {
    const ExplorationCost cost = estimateExploration(problem, poGrid, threads);
    // With a frequency, the two directivity maps, the three other maps and designs.csv make 6;
    // without one, 4.
    const double drawn = problem.frequency ? 6 : 4;  // the figures and designs.csv
    // For example, 10,000 points with a frequency add 6 × 6.5e-6 × 10,000 = 0.39 s, plus 0.1 s, to
    // the library's estimate.
    const double seconds = cost.seconds() + secondsPerRun +
                           drawn * secondsPerFigurePoint * double(pointCount(problem));
    const std::string refusal = explorationRefusal(seconds, cost.bytes, threads,
                                                   "a smaller --po-grid or a lower --frequency");
    // An empty refusal means the run is within the limits. A refusal is thrown as Usage, so the
    // run ends before the folder is held.
    if (!refusal.empty()) throw Usage{refusal};
    // Only an estimate over ten seconds is reported; a shorter run prints nothing here.
    if (seconds > 10)
        err << "biflect-explore: estimated " << explorationEstimate(seconds, cost.bytes, threads)
            << std::endl;
}

// The index page: the problem, a table of the best designs, every figure.
std::string indexHtml(const Problem& problem, const std::optional<DesignPoint>& gridBest,
                      const std::optional<DesignPoint>& refinedBest,
                      const std::optional<DiffractionBests>& bests,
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
    // The table needs both bests. With physical-optics bests it takes their form of bestCsv,
    // otherwise the grid and refined rows.
    if (gridBest && refinedBest) {
        html += support::csvTable(bests ? bestCsv(problem, *bests)
                                        : bestCsv(problem, *gridBest, *refinedBest));
        html += std::string("<p>The full report of the ") +
                (bests ? "PO refined best" : "refined best") +
                ", with its profile files: "
                "<code>printf 'y\\nbest.ans\\n' | biflect</code> in this folder (see "
                "<a href=\"best.ans\">best.ans</a>).</p>\n";
    } else {
        html += "<p>No best design: the summary above says why.</p>\n";
    }
    html +=
        "<p>Every design: <a href=\"designs.csv\">designs.csv</a>; the best: "
        "<a href=\"best.csv\">best.csv</a>.</p>\n";
    // The directivity figures come first, only with a frequency, in the order explore writes them.
    if (problem.frequency) {
        for (const Figure& figure : directivityFigures)
            html += support::figureSection(figure.file, figure.caption);
    }
    for (const Figure& figure : figures)
        html += support::figureSection(figure.file, figure.caption);
    return html + support::pageEnd();
}

int explore(const Options& options, std::ostream& out, std::ostream& err, bool progressBar) {
    Problem problem = withFeedFile(options);
    // Checked first, so a missing SVG device stops the run before any design or file.
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    // refused before anything is computed or written: the maps could not show the plane
    if (const std::string refusal = mapRefusal(problem); !refusal.empty()) throw Usage{refusal};
    // no more threads than the machine runs at once: the estimate counts those
    const int threads = threadsToRun(options.threads);
    // Without a frequency a PO grid of 0 is passed, so no physical optics is counted in the
    // estimate.
    checkCost(problem, problem.frequency ? options.poGrid : 0, threads, err);
    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(options.out);
    support::ProgressBar bar(err, "biflect-explore: ", progressBar);
    const std::vector<DesignPoint> grid =
        designGrid(problem, threads, [&bar](std::size_t done, std::size_t total) {
            // An empty phase shows a full bar rather than dividing by zero.
            bar.update(total == 0 ? 1 : double(done) / double(total),
                       std::to_string(done) + "/" + std::to_string(total) + " designs");
        });
    // Each phase finishes its bar before the next one starts its own.
    bar.finish();

    // Empty when no design qualifies. The files are still written, with both bests left empty.
    const std::optional<std::size_t> best = bestPoint(problem, grid);
    std::optional<DesignPoint> gridBest, refinedBest;
    if (best) {
        gridBest = grid[*best];
        refinedBest = refine(problem, *gridBest);
    }
    // the fitted phase centre moves only physical optics: the designs above stand
    std::string fitText;
    // The fit leaves the grid's geometric-optics designs as they are. Its text is kept to go into
    // the summary.
    if (options.fitPhaseCentre) {
        const double edge = explorationFitEdge(grid, refinedBest);
        // The negated test also refuses an edge that is NaN, not only one that is zero or
        // negative.
        if (!(edge > 0))
            throw Usage{
                "--phase-centre fit: no design of the grid is within the model, so no "
                "subreflector's angle to fit over"};
        fitText = fitExplorationPhaseCentre(problem, edge).text;
        // Checked after the fit, so it is the phase centre the problem holds at this point that
        // must fall in range.
        const std::string outside = phaseCentreRefusal("--phase-centre fit", problem.phaseCentre,
                                                       phaseCentreRange(problem), true);
        if (!outside.empty()) throw Usage{outside};
    }
    std::optional<DiffractionMap> map;
    if (problem.frequency) {
        map =
            planMap(problem, options.poGrid, threads, [&bar](std::size_t done, std::size_t total) {
                bar.update(
                    total == 0 ? 1 : double(done) / double(total),
                    std::to_string(done) + "/" + std::to_string(total) + " designs of the map");
            });
        bar.finish();
    }

    // With a frequency: the map by physical optics, the three bests analysed, the GO
    // refined best refined again by physical optics.
    std::vector<DiffractionPoint> poMap;
    std::optional<DiffractionBests> bests;
    if (map) {
        poMap = analyseMap(*map, threads, [&bar](std::size_t done, std::size_t total) {
            bar.update(
                total == 0 ? 1 : double(done) / double(total),
                std::to_string(done) + "/" + std::to_string(total) + " designs by physical optics");
        });
        bar.finish();
    }
    // Physical-optics bests need both the map and a refined best. Each point is designed in full
    // by one Designer and analysed on all threads.
    if (map && refinedBest) {
        Designer designer(problem);
        auto analysed = [&](const DesignPoint& point) {
            return analyseDesign(
                problem, designer.designInFull(point.subCentre, point.feedPosition), threads);
        };
        // The third member starts empty and is filled by refineByDiffraction just below.
        bests = DiffractionBests{analysed(*gridBest), analysed(*refinedBest), {}};
        // the search's analyses are not counted beforehand: the bar shows them against a
        // typical number
        bests->poRefined =
            refineByDiffraction(problem, *refinedBest, poMap, threads, [&bar](int n) {
                // The number of analyses is not known beforehand, so the bar is capped at 0.99:
                // reaching the typical count shows 0.99, not done.
                bar.update(std::min(0.99, double(n) / typicalRefinementAnalyses),
                           std::to_string(n) + " analyses refining by physical optics");
            });
        bar.finish();
    }
    const std::optional<DesignPoint> poRefinedBest =
        bests ? std::optional<DesignPoint>(bests->poRefined.point) : std::nullopt;
    // The physical-optics directivity stays 0 unless the bests exist.
    MapMarks marks{gridBest, refinedBest, poRefinedBest, 0, {}};
    // A note is added only for a best whose edgeText is not empty: three bests are checked with
    // physical optics, two without.
    if (bests) {
        marks.poRefinedDirectivity = bests->poRefined.directivityPo;
        for (const auto& [name, analysed] :
             {std::pair{"Best of the grid", &bests->grid},
              std::pair{"Refined best by geometric optics", &bests->goRefined},
              std::pair{"Refined best by physical optics", &bests->poRefined}}) {
            const std::string edge = edgeText(problem, analysed->point);
            if (!edge.empty()) marks.edgeNotes.push_back(std::string(name) + ' ' + edge);
        }
    } else if (gridBest && refinedBest) {
        for (const auto& [name, point] : {std::pair{"Best of the grid", &*gridBest},
                                          std::pair{"Refined best", &*refinedBest}}) {
            const std::string edge = edgeText(problem, *point);
            if (!edge.empty()) marks.edgeNotes.push_back(std::string(name) + ' ' + edge);
        }
    }

    // Lists the written files in writing order for the summary.
    std::vector<std::string> files;
    folder.write("designs.csv", designsCsv(problem, grid));
    files.push_back("designs.csv");
    // With no grid best, best.csv holds only its header.
    folder.write("best.csv", bests      ? bestCsv(problem, *bests)
                             : gridBest ? bestCsv(problem, *gridBest, *refinedBest)
                                        : bestHeader(problem));
    files.push_back("best.csv");
    if (refinedBest) {
        // The answer file designs the physical-optics refined best when there is one, else the
        // geometric-optics refined best.
        folder.write("best.ans", answerFile(problem, poRefinedBest.value_or(*refinedBest)));
        files.push_back("best.ans");
    }
    if (map) {
        std::vector<double> poValues;
        // These values run parallel to map->points and become the PoDirectivity values drawMap
        // shows.
        for (const DiffractionPoint& point : poMap) poValues.push_back(point.directivityPo);
        const Figure& go = directivityFigures[0];
        // The GO map covers the full grid; the PO map uses the map's own problem and coarser
        // points.
        folder.write(go.file, drawMap(problem, grid, go.quantity, marks, folder.pathOf(go.file)));
        files.push_back(go.file);
        const Figure& po = directivityFigures[1];
        folder.write(po.file, drawMap(map->problem, map->points, po.quantity, marks,
                                      folder.pathOf(po.file), &poValues));
        files.push_back(po.file);
    }
    for (const Figure& figure : figures) {
        folder.write(figure.file,
                     drawMap(problem, grid, figure.quantity, marks, folder.pathOf(figure.file)));
        files.push_back(figure.file);
    }
    // Listed before it is written, because the summary names it and goes into index.html itself.
    files.push_back("index.html");
    std::string text = summary(problem, grid, best, refinedBest, folder.path(), files, bests);
    // the fit after the line that names the feed, as biflect-diffraction gives it
    text.insert(text.find('\n') + 1, fitText);
    folder.write("index.html", indexHtml(problem, gridBest, refinedBest, bests, text));
    // an earlier run's answer file would design a best this grid does not have
    if (!refinedBest) folder.remove("best.ans");
    // The same text the index page carries goes to the screen.
    support::Screen(out, err, "biflect-explore").write(text);
    return 0;
}

}  // namespace

int runExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressBar) {
    const Options options = parseOptions(args);
    // A status is returned here for help, version or a failed parse, and no run is started.
    if (const std::optional<int> status = support::answer(
            options.request, options.error,
            {"biflect-explore", usageLine, help, biflect::versionLine("biflect-explore")}, out,
            err))
        return *status;
    try {
        return explore(options, out, err, progressBar);
    } catch (const Usage& usage) {
        return support::refuseCommandLine(err, usageLine, "biflect-explore", usage.message);
    } catch (const FeedFileError& refusal) {
        err << "biflect-explore: " << refusal.message << '\n';
        return support::usageStatus;
    } catch (const std::bad_alloc&) {
        err << "biflect-explore: out of memory\n";
        return 1;
    } catch (const Failure& failure) {
        err << "biflect-explore: " << failure.message << '\n';
        return 1;
    } catch (const std::exception& error) {
        err << "biflect-explore: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace biflect::tools::explore
