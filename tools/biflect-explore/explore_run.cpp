#include "biflect-explore/explore_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "biflect-explore/explore_text.h"
#include "biflect-explore/figures.h"
#include "biflect-explore/options.h"
#include "design/search.h"
#include "support/page.h"
#include "support/svg_device.h"

#include "biflect_version.h"

namespace biflect::tools::explore {
using namespace biflect::design;
namespace {

namespace fs = std::filesystem;

constexpr const char* help =
    "Usage: biflect-explore [OPTION]...\n"
    "Designs every (subreflector centre, feed position) of a grid around one main reflector\n"
    "as biflect's particular design (task 0) does, with one feed, and finds the realizable\n"
    "design of the highest total loss (spillover + taper), then refines it by a local\n"
    "search that stays in the realizable region.\n"
    "\n"
    "  --diameter D                 main reflector diameter\n"
    "  --rim-angle DEG              angle of the rim seen from the focus\n"
    "  --k K                        shape factor, 0 spherical, 1 parabolic, 2 plane\n"
    "  --sub-centre START:STOP:STEP subreflector centres, relative to the focus (+ inside)\n"
    "  --feed-position START:STOP:STEP\n"
    "                               feed positions, relative to the focus (+ inside)\n"
    "  --beamwidth DEG              full feed beamwidth\n"
    "  --level DB                   level at which the beamwidth is measured\n"
    "  --angle-step DEG             increment of the aperture-to-feed table (default 1)\n"
    "  --frequency GHZ              also the directivity at this frequency (needs --unit)\n"
    "  --unit in|ft|cm|m            the unit of all lengths\n"
    "  --max-sub-diameter D         the best design has no larger subreflector\n"
    "  --out FOLDER                 where the files go (default explore)\n"
    "  --threads N                  threads designing the grid (default one per core)\n"
    "  --help, --version\n"
    "\n"
    "A range counts its values as biflect counts a sweep, stop included; a single number\n"
    "is a range of one value. The grid may have up to 1000000 points.\n"
    "\n"
    "Writes into FOLDER, replacing only these files: designs.csv (every design),\n"
    "best.csv (the grid's best and the refined best), best.ans (an answer file that takes\n"
    "the refined best through biflect: cd FOLDER && printf 'y\\nbest.ans\\n' | biflect),\n"
    "total-loss.svg, sub-diameter.svg, subtended-angle.svg and index.html.\n";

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

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) throw Failure{"cannot write \"" + path.string() + "\""};
}

fs::path prepareFolder(const std::string& name) {
    std::error_code ec;
    fs::create_directories(name, ec);
    if (!fs::is_directory(name, ec)) throw Failure{"cannot create the folder \"" + name + "\""};
    return fs::path(name);
}

// The index page: the problem, a table of the two best designs, every figure.
std::string indexHtml(const Problem& problem, const std::optional<DesignPoint>& gridBest,
                      const std::optional<DesignPoint>& refinedBest,
                      const std::string& summaryText) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>biflect-explore</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #999; padding: 0.3em 0.6em; text-align: right; }\n"
        "th { background: #eee; }\n"
        "img { display: block; max-width: 100%; margin: 1em 0 2em; }\n"
        "pre { background: #f6f6f6; padding: 1em; white-space: pre-wrap; }\n"
        "</style>\n</head>\n<body>\n<h1>Design plane of one main reflector</h1>\n";
    html += "<pre>" + support::escapeHtml(summaryText) + "</pre>\n";
    html += "<h2>Best design</h2>\n";
    if (gridBest && refinedBest) {
        const std::string csv = bestCsv(problem, *gridBest, *refinedBest);
        html += "<table>\n";
        std::size_t start = 0;
        bool header = true;
        while (start < csv.size()) {
            const std::size_t end = csv.find('\n', start);
            const std::string line = csv.substr(start, end - start);
            html += "<tr>";
            std::size_t at = 0;
            for (;;) {
                const std::size_t comma = line.find(',', at);
                const std::string cell = line.substr(at, comma - at);
                html += (header ? "<th>" : "<td>") + support::escapeHtml(cell) +
                        (header ? "</th>" : "</td>");
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            html += "</tr>\n";
            header = false;
            start = end + 1;
        }
        html +=
            "</table>\n<p>The full report of the refined best, with its profile files: "
            "<code>printf 'y\\nbest.ans\\n' | biflect</code> in this folder (see "
            "<a href=\"best.ans\">best.ans</a>).</p>\n";
    } else {
        html += "<p>No realizable design in the grid.</p>\n";
    }
    html +=
        "<p>Every design: <a href=\"designs.csv\">designs.csv</a>; the best: "
        "<a href=\"best.csv\">best.csv</a>.</p>\n";
    for (const Figure& figure : figures) {
        html += "<h2>" + std::string(figure.caption) + "</h2>\n<img src=\"" + figure.file +
                "\" alt=\"" + figure.caption + "\">\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

// A bar of 40 characters, redrawn in place.
void drawProgress(std::ostream& err, std::size_t done, std::size_t total) {
    constexpr std::size_t width = 40;
    const std::size_t filled = total == 0 ? width : done * width / total;
    err << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << done
        << '/' << total << " designs" << std::flush;
}

int explore(const Options& options, std::ostream& out, std::ostream& err, bool progressBar) {
    const Problem& problem = options.problem;
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const int threads = options.threads > 0
                            ? options.threads
                            : int(std::max(1u, std::thread::hardware_concurrency()));
    Progress progress;
    if (progressBar)
        progress = [&err](std::size_t done, std::size_t total) { drawProgress(err, done, total); };
    const std::vector<DesignPoint> grid = designGrid(problem, threads, progress);
    if (progressBar) err << '\n';

    const std::optional<std::size_t> best = bestPoint(problem, grid);
    std::optional<DesignPoint> gridBest, refinedBest;
    if (best) {
        gridBest = grid[*best];
        refinedBest = refine(problem, *gridBest);
    }

    const fs::path folder = prepareFolder(options.out);
    std::vector<std::string> files;
    writeText(folder / "designs.csv", designsCsv(problem, grid));
    files.push_back("designs.csv");
    writeText(folder / "best.csv", gridBest ? bestCsv(problem, *gridBest, *refinedBest)
                                            : "design," + csvHeader(problem) + '\n');
    files.push_back("best.csv");
    if (refinedBest) {
        writeText(folder / "best.ans", answerFile(problem, *refinedBest));
        files.push_back("best.ans");
    } else {
        // an earlier run's answer file would design a best this grid does not have
        std::error_code ec;
        fs::remove(folder / "best.ans", ec);
    }
    for (const Figure& figure : figures) {
        drawMap(problem, grid, figure.quantity, gridBest, refinedBest,
                (folder / figure.file).string());
        files.push_back(figure.file);
    }
    files.push_back("index.html");
    const std::string text = summary(problem, grid, best, refinedBest, folder.string(), files);
    writeText(folder / "index.html", indexHtml(problem, gridBest, refinedBest, text));
    out << text;
    return 0;
}

}  // namespace

int runExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressBar) {
    const Options options = parseOptions(args);
    switch (options.action) {
        case Options::Action::Help:
            out << help;
            return 0;
        case Options::Action::Version:
            out << biflect::versionLine("biflect-explore");
            return 0;
        case Options::Action::Usage:
            err << usageLine << "biflect-explore: " << options.error << '\n';
            return 2;
        case Options::Action::Explore:
            break;
    }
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
