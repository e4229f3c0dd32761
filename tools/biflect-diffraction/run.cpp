/*
 * Runs the subreflector diffraction tool from parsed options to written results. runDiffraction
 * answers help, version and option errors, then calls run, which checks the design and the cost,
 * analyses every frequency and writes summary.csv, per-frequency tables and figures, optional
 * budget and defocus results, and index.html. Refusals and failures are thrown as Usage,
 * DesignRefusal or Failure, and runDiffraction turns each into a message and an exit status.
 * writeFigures and its helpers share state through the figure list, table list and text strings
 * passed by reference, and run assembles the screen text from them. The output folder is held
 * before the analysis, index.html is written after every figure, and the screen text is written
 * last.
 */
#include "biflect-diffraction/run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <sstream>

#include "biflect-diffraction/budget_text.h"
#include "biflect-diffraction/figures.h"
#include "biflect-diffraction/options.h"
#include "biflect_version.h"
#include "design/diffraction_text.h"
#include "design/first_order.h"
#include "design/shaped_pair.h"
#include "diffraction/diffraction.h"
#include "illumination/feed_formats.h"
#include "numeric/decimal.h"
#include "pattern/directivity.h"
#include "pattern/sidelobe_mask.h"
#include "shaping/shaping.h"
#include "support/escape.h"
#include "support/format.h"
#include "support/options.h"
#include "support/output_folder.h"
#include "support/page.h"
#include "support/progress.h"
#include "support/streams.h"
#include "support/svg_device.h"

namespace biflect::tools::diffraction {
using namespace biflect::diffraction;
namespace {

// Thrown by checkCost when the estimate passes the limits; runDiffraction reports it with the
// usage line, as a command-line refusal.
struct Usage {
    std::string message;
};

// Reported by runDiffraction as its message alone, with exit status 1.
struct Failure {
    std::string message;
};

using support::formatted;

using design::DesignRefusal;
using design::feedWords;

// The design, the feed and the first-order numbers, and the mask to compare with.
struct Setup : design::DesignSetup {
    // Empty when --mask is not given; writeFrequency compares with it only when it is set.
    std::optional<SidelobeMask> mask;
};

// The mask --mask names, its file read here.
SidelobeMask maskOf(const std::string& name) {
    // On a failed read the refusal is marked as a file error, so runDiffraction prints it without
    // the usage line. The file's line is added when read.line is positive, as in "name:3: error";
    // otherwise the form is "name: error".
    const MaskResult read = readMask(name);
    if (read.ok) return read.mask;
    const std::string shown = support::escaped(name);
    throw DesignRefusal{
        shown + (read.line > 0 ? ":" + std::to_string(read.line) : "") + ": " + read.error, true};
}

Setup setUpDesign(const Options& o) {
    Setup s;
    // Assigns only the base part, so mask stays empty until the line below sets it.
    static_cast<design::DesignSetup&>(s) =
        design::setUpDesign(o.design, o.frequencies.front(), o.frequencies.size());
    if (!o.mask.empty()) s.mask = maskOf(o.mask);
    if (o.defocusRange > 0) {
        // the farthest the sweep moves the feed: at the longest wavelength
        const double lowest = *std::min_element(o.frequencies.begin(), o.frequencies.end());
        const double reach = o.defocusRange * wavelengthInDouble(lowest, o.design.unit);
        const design::PhaseCentreRange range =
            design::phaseCentreRange(s.reflector, o.design.subCentre, o.design.feedPosition);
        // Both ends of the sweep, the phase centre minus and plus the reach, must lie in the
        // range; either end outside it refuses the run.
        for (double end : {s.phaseCentre - reach, s.phaseCentre + reach})
            if (!range.holds(float(end)))
                throw DesignRefusal{"--defocus-range: " + support::freeForm(float(o.defocusRange)) +
                                    " wavelengths at " + formatted("%g GHz", lowest) +
                                    " moves the feed's phase centre to " +
                                    support::freeForm(float(end)) + ", outside " +
                                    support::freeForm(range.lowest) + " to " +
                                    support::freeForm(range.beyond) + " (see --phase-centre)"};
        const double clearance = budget::subreflectorClearance(
            biflect::diffraction::constructionOf(s.reflector, s.first.design));
        // A reach equal to the clearance is refused too, because the subreflector would then reach
        // the main reflector.
        if (reach >= clearance)
            throw DesignRefusal{"--defocus-range: " + support::freeForm(float(o.defocusRange)) +
                                " wavelengths at " + formatted("%g GHz", lowest) +
                                " moves the subreflector " + support::freeForm(float(reach)) +
                                " toward the main reflector, " +
                                support::freeForm(float(clearance)) + " from it"};
    }
    // The mechanics are checked only when a budget is asked for; an empty refusal text means they
    // are acceptable.
    if (o.budget) {
        const std::string mechanics = budget::mechanicsRefusal(
            biflect::diffraction::constructionOf(s.reflector, s.first.design), o.mechanics);
        if (!mechanics.empty()) throw DesignRefusal{mechanics};
    }
    return s;
}

// One frequency: analysed, or why its results are outside the method's range.
using Row = FrequencySummary;

// The fraction of the work done when frequency `index` is `fraction` done, the work of
// each taken as the cube of its frequency.
double workDone(const std::vector<double>& frequencies, std::size_t index, double fraction) {
    // Example: frequencies 10 and 20 GHz weigh 1000 and 8000, 9000 in all; halfway through index 1
    // gives (1000 + 4000) / 9000 = 0.556. It is called only with an index inside the vector.
    double done = 0, total = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double work = frequencies[i] * frequencies[i] * frequencies[i];
        if (i < index) done += work;
        if (i == index) done += fraction * work;
        total += work;
    }
    return done / total;
}

std::string indexHtml(const std::string& design, const std::string& summary,
                      const std::vector<std::pair<std::string, std::string>>& figures,
                      const std::vector<std::string>& tables) {
    // Builds one page: the design line, the summary as a table, links to every table, then each
    // figure with its caption. Names and text put into the page go through escapeHtml.
    std::string html =
        support::pageStart("Subreflector diffraction",
                           "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #aaa;padding:0.2em 0.5em;text-align:right}"
                           "img{max-width:100%;display:block;margin:1em 0}");
    html += "<h1>Subreflector diffraction by physical optics</h1>\n<p>" +
            support::escapeHtml(design) + "</p>\n" + support::csvTable(summary);
    // "Table" is singular when summary.csv is the only table linked.
    html += tables.empty() ? "<p>Table: " : "<p>Tables: ";
    html += "<a href=\"summary.csv\">summary.csv</a>";
    for (const std::string& table : tables)
        html += ", <a href=\"" + support::escapeHtml(table) + "\">" + support::escapeHtml(table) +
                "</a>";
    html += "</p>\n";
    // Figures appear in the order they were pushed: the loss chart first, then each frequency's
    // figures.
    for (const auto& [file, caption] : figures) html += support::figureSection(file, caption);
    return html + support::pageEnd();
}

// The program's own work beside the library's, on one core (docs/performance.md): a
// pattern angle written to its table and figure, the files of a frequency, and the rest of
// a run.
constexpr double secondsPerWrittenAngle = 5e-6;
constexpr double secondsPerFrequencyFiles = 0.005;
constexpr double secondsPerRun = 0.02;

// Refuses, with the estimate, a run that would pass the limits; says the estimate of a run
// that will take a while.
void checkCost(const Options& o, const Problem& problem, int threads, std::ostream& err) {
    // each angle summed twice: for pattern.csv, and with its phases for the .cut file
    const PatternWork patterns{2.0 * double(o.angles.size()), o.figuresAt};
    // Gives the library's estimate for every frequency; the program's own writing work is added
    // next.
    RunCost cost = estimateRun(problem, o.frequencies, o.design.unit, threads, patterns);
    cost.seconds += secondsPerRun;
    // Copied so that the wavelength can be set for each frequency without changing the caller's
    // problem.
    Problem at = problem;
    for (double frequency : o.frequencies) {
        at.wavelength = wavelengthInDouble(frequency, o.design.unit);
        // Only frequencies that get files, and whose results are within the method's range, add
        // the cost of writing them and of the defocus sweeps.
        if (patterns.at(frequency) && !tooSmallForTheMethod(wavelengthsAcross(at))) {
            cost.seconds += secondsPerFrequencyFiles + patterns.angles * secondsPerWrittenAngle;
            if (o.defocusRange > 0)  // the feed's sweep and the subreflector's
                cost.seconds +=
                    2 * budget::defocusPoints * estimateCost(at, Sampling{}).seconds(threads);
        }
    }
    // With --no-limits, or within the limits, the run goes on, and it is announced only when it is
    // estimated at over ten seconds; otherwise the refusal names --no-limits as the way past the
    // limits.
    if (o.noLimits || cost.withinLimits()) {
        if (cost.seconds > 10)
            err << "biflect-diffraction: estimated " << durationText(cost.seconds) << " on "
                << threads << (threads == 1 ? " thread" : " threads") << " and "
                << memoryText(cost.bytes) << " of memory" << std::endl;
        return;
    }
    throw Usage{costRefusal(cost, threads, "--no-limits")};
}

std::vector<Row> analyseAll(const Options& o, const Problem& problem, int threads,
                            std::ostream& err, bool terminal) {
    const std::vector<double>& frequencies = o.frequencies;
    // The progress bar and its lines go to err, so they stay apart from the results written to
    // out.
    support::ProgressBar bar(err, "biflect-diffraction: ", terminal);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        bar.line("biflect-diffraction: " + formatted("%g GHz", frequencies[i]) + " (" +
                 std::to_string(i + 1) + " of " + std::to_string(frequencies.size()) + ")");
        rows.push_back(summariseFrequency(
            problem, frequencies[i], o.design.unit, threads,
            [&](double fraction) { bar.update(workDone(frequencies, i, 0.9 * fraction)); }));
        // Rows outside the method's range are kept so that the summary lists every frequency; only
        // their remark is shown here.
        if (!rows.back().valid()) bar.line("biflect-diffraction: " + rows.back().remark);
        if (!rows.back().caution.empty())
            bar.line("biflect-diffraction: warning at " + formatted("%g GHz", frequencies[i]) +
                     ": " + rows.back().caution);
        bar.update(workDone(frequencies, i, 1));
    }
    bar.finish();
    return rows;
}

using Figures = std::vector<std::pair<std::string, std::string>>;

// Whether `name` is one of the files a run writes: summary.csv, index.html,
// diffraction-loss.svg, and the tables and figures of a frequency, with or without the
// frequency's tag ("pattern-12.5GHz.svg").
bool ownFileName(std::string_view name) {
    // These three names carry no frequency tag and have no other form.
    if (name == "summary.csv" || name == "index.html" || name == "diffraction-loss.svg")
        return true;
    const auto endsWith = [&](std::string_view end) {
        // Strictly longer, so a name that is only ".csv" is not taken as a table.
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    const bool csv = endsWith(".csv"), svg = endsWith(".svg"), cut = endsWith(".cut");
    if (!csv && !svg && !cut) return false;
    // All three extensions are four characters, so this removes whichever one matched.
    std::string_view stem = name.substr(0, name.size() - 4);
    // the frequency's tag, a number as the frequency is shown
    const std::size_t dash = stem.rfind('-');
    // A tag is stripped only when the stem ends in "GHz" after a dash. "pattern-12.5GHz" gives
    // number "12.5" and stem "pattern"; "pattern-GHz" gives an empty number and is not the run's
    // file.
    if (dash != std::string_view::npos && stem.size() > 3 &&
        stem.substr(stem.size() - 3) == "GHz") {
        const std::string_view number = stem.substr(dash + 1, stem.size() - 3 - (dash + 1));
        // The number must start with a digit and contain only digits, '.', 'e' and '+', the
        // characters a frequency is shown with.
        if (number.empty() || number.front() < '0' || number.front() > '9' ||
            number.find_first_not_of("0123456789.e+") != std::string_view::npos)
            return false;
        stem = stem.substr(0, dash);
    }
    // Only the pattern has a .cut file; the .svg stems differ from the .csv stems because the
    // aperture has two figures and the mask has no figure of its own.
    if (cut) return stem == "pattern";
    if (csv)
        return stem == "aperture" || stem == "pattern" || stem == "mask" || stem == "budget" ||
               stem == "defocus";
    return stem == "aperture-amplitude" || stem == "aperture-phase" || stem == "pattern" ||
           stem == "budget" || stem == "defocus";
}

// Removes the files of an earlier run that this one did not write (frequencies no longer
// asked for), and says which.
std::string earlierFilesText(support::OutputFolder& folder) {
    // Passing ownFileName leaves untouched any file that is not a name this program writes.
    const std::vector<std::string> removed = folder.removeEarlierFiles(ownFileName);
    if (removed.empty()) return "";
    std::string text = "Removed the files of an earlier run that this one did not write:";
    for (std::size_t i = 0; i < removed.size(); ++i) text += (i == 0 ? " " : ", ") + removed[i];
    return text + "\n";
}

// `stem` and `extension`, with the frequency's `tag` between them when there is one.
std::string named(const std::string& stem, const std::string& tag, const char* extension) {
    // named("pattern", "12.5GHz", ".svg") gives "pattern-12.5GHz.svg"; an empty tag gives
    // "pattern.svg".
    return stem + (tag.empty() ? "" : "-" + tag) + extension;
}

// The budget of one frequency: its table and waterfall; its text for the screen.
std::string writeBudget(support::OutputFolder& folder, const Problem& problem, const Row& row,
                        const budget::Mechanics& mechanics, const std::string& tag,
                        Figures& figures, std::vector<std::string>& tables) {
    const budget::Budget b = budget::efficiencyBudget(problem, row.analysis, mechanics);
    const std::string table = named("budget", tag, ".csv");
    folder.write(table, budgetCsv(b));
    tables.push_back(table);
    Waterfall waterfall;
    waterfall.title = "Efficiency budget at " + formatted("%g GHz", row.frequency);
    waterfall.subtitle = "gain " + formatted("%.2f", b.gainDbi) + " dBi, aperture efficiency " +
                         formatted("%.1f %%", 100 * std::pow(10, (b.gainDbi - b.idealDbi) / 10));
    waterfall.startLabel = "Ideal 4 pi A / lambda^2";
    waterfall.endLabel = "Gain";
    waterfall.start = b.idealDbi;
    // Each factor is one step of the waterfall, so the steps lead from the ideal directivity to
    // the gain.
    for (const budget::Factor& f : b.factors) waterfall.steps.push_back({f.title, f.db()});
    const std::string file = named("budget", tag, ".svg");
    folder.write(file, drawWaterfall(waterfall, folder.pathOf(file)));
    figures.push_back({file, waterfall.title});
    // The caller adds this text to the budgets shown on the screen after the files are written.
    return budgetTable(b, row.frequency);
}

// The defocus of the feed and of the subreflector at one frequency: their table and figure;
// their lines for the screen.
std::string writeDefocus(support::OutputFolder& folder, Problem problem, const Row& row,
                         const Options& o, const std::string& unit, const std::string& tag,
                         int threads, Figures& figures, std::vector<std::string>& tables) {
    // The problem is taken by value and given this row's wavelength, so the sweeps run at this
    // frequency without changing the caller's problem.
    const double lambda = row.analysis.wavelength;
    problem.wavelength = lambda;
    // The range is given in wavelengths and turned into length units: 2 wavelengths at a 30 mm
    // wavelength is 60 mm.
    const double range = o.defocusRange * lambda;
    const budget::DefocusSweep feed =
        budget::feedDefocus(problem, range, budget::defocusPoints, threads);
    const budget::DefocusSweep sub =
        budget::subreflectorDefocus(problem, range, budget::defocusPoints, threads);
    std::string csv = "displacement_" + unit +
                      ",displacement_wavelengths,feed_po_directivity_dbi,feed_loss_db,"
                      "sub_po_directivity_dbi,sub_loss_db\n";
    std::vector<double> wavelengths, feedLoss, subLoss;
    // Both sweeps use the same range and the same number of points, so index i of the feed's sweep
    // is used for the subreflector's too.
    for (std::size_t i = 0; i < feed.displacement.size(); ++i) {
        const double d = feed.displacement[i];
        wavelengths.push_back(d / lambda);
        // Loss is the directivity in dB relative to the sweep's reference, so it is zero at the
        // reference and negative where the gain drops.
        feedLoss.push_back(feed.directivity[i] - feed.reference);
        subLoss.push_back(sub.directivity[i] - sub.reference);
        csv += formatted("%.6g", d) + "," + formatted("%.4f", d / lambda) + "," +
               formatted("%.4f", feed.directivity[i]) + "," + formatted("%.4f", feedLoss.back()) +
               "," + formatted("%.4f", sub.directivity[i]) + "," +
               formatted("%.4f", subLoss.back()) + "\n";
    }
    const std::string table = named("defocus", tag, ".csv");
    folder.write(table, csv);
    tables.push_back(table);
    // A threshold the sweep never reaches is not finite and is shown as beyond the range.
    auto at = [&](double d) {
        return std::isfinite(d)
                   ? formatted("%+.4g ", d) + unit + formatted(" (%+.3f wavelengths)", d / lambda)
                   : std::string("beyond the range");
    };
    auto line = [&](const char* what, const budget::DefocusSweep& sweep, const char* positive) {
        return std::string(what) + " defocus at " + formatted("%g GHz", row.frequency) +
               ": 0.1 dB at " + at(sweep.toward01) + " and " + at(sweep.away01) + "; 0.5 dB at " +
               at(sweep.toward05) + " and " + at(sweep.away05) + " (+ " + positive + ")\n";
    };
    const Chart chart = defocusChart(wavelengths, feedLoss, subLoss, row.frequency);
    const std::string file = named("defocus", tag, ".svg");
    folder.write(file, drawChart(chart, folder.pathOf(file)));
    figures.push_back({file, chart.title});
    // The two sweeps have opposite sign conventions, and each line states its own.
    return line("Feed", feed, "toward the subreflector") +
           line("Subreflector", sub, "away from the feed");
}

// The tables and figures of one frequency within the method's range; the mask's verdict
// added to `masks`.
void writeFrequency(support::OutputFolder& folder, const Row& row, const Options& o,
                    const Setup& setup, const std::string& unit, const std::string& tag,
                    Figures& figures, std::vector<std::string>& tables, std::string& masks) {
    const std::vector<double>& angles = o.angles;
    // The aperture, pattern and .cut tables are written for every frequency that comes here; the
    // mask table is added only when a mask is set.
    const design::ApertureTable aperture = design::apertureTable(row.analysis);
    const design::PatternTable pattern = design::patternTable(row.analysis, angles);
    const design::CutFields fields = design::cutFields(row.analysis, o.cutAngles);
    const std::string apertureFile = named("aperture", tag, ".csv");
    const std::string patternFile = named("pattern", tag, ".csv");
    const std::string cutFile = named("pattern", tag, ".cut");
    folder.write(apertureFile, design::apertureCsv(aperture, unit));
    folder.write(patternFile, design::patternCsv(pattern));
    folder.write(cutFile,
                 design::patternCut(fields, o.cutAngles,
                                    "biflect-diffraction " + formatted("%g GHz", row.frequency) +
                                        ", Ludwig-3 co- and cross-polar, |E|^2 "
                                        "the directivity"));
    tables.push_back(apertureFile);
    tables.push_back(patternFile);
    tables.push_back(cutFile);

    auto draw = [&](const Chart& chart, const std::string& file) {
        folder.write(file, drawChart(chart, folder.pathOf(file)));
        figures.push_back({file, chart.title});
    };
    draw(apertureAmplitudeChart({aperture.radius, aperture.goDb, aperture.eDb, aperture.hDb}, unit,
                                row.frequency),
         named("aperture-amplitude", tag, ".svg"));
    draw(aperturePhaseChart({aperture.radius, aperture.goPhase, aperture.ePhase, aperture.hPhase},
                            unit, row.frequency),
         named("aperture-phase", tag, ".svg"));
    // The pattern chart is built here but drawn last, so that the mask's limits and verdict can be
    // added to it first.
    Chart chart =
        patternChart({pattern.angle, pattern.go, pattern.ePlane, pattern.hPlane}, pattern.cross,
                     row.frequency, row.analysis.directivityGo, row.analysis.directivityPo);
    if (setup.mask) {
        const SidelobeMask& mask = *setup.mask;
        const std::vector<std::vector<double>> levels = design::cutLevels(fields);
        // The mask is compared at the aperture's diameter in wavelengths, over the same cut angles
        // as the .cut file.
        const MaskMargins margins =
            maskMargins(mask, row.analysis.diameter / row.analysis.wavelength, o.cutAngles, levels);
        const std::string maskFile = named("mask", tag, ".csv");
        folder.write(maskFile, design::maskCsv(o.cutAngles, margins));
        tables.push_back(maskFile);
        // Per cut angle, the highest level over all planes; starting at -HUGE_VAL, so any finite
        // level replaces it.
        std::vector<double> highest(o.cutAngles.size(), -HUGE_VAL);
        for (const std::vector<double>& plane : levels)
            for (std::size_t i = 0; i < highest.size(); ++i)
                highest[i] = std::max(highest[i], plane[i]);
        std::string verdict = design::maskText(mask, margins);
        // The full verdict goes to the screen; the chart gets it without the mask's name and the
        // character after it, and without its last character.
        masks += formatted("At %g GHz: ", row.frequency) + verdict;
        verdict = verdict.substr(mask.name.size() + 1);
        verdict.pop_back();
        // The shading on the chart marks where the mask is not met, so the label notes it only
        // when the check failed.
        if (margins.checked && !margins.met()) verdict += " (shaded)";
        addMask(chart, mask.name, o.cutAngles, margins.mask, highest, verdict);
    }
    draw(chart, named("pattern", tag, ".svg"));
}

// The loss against frequency, first, then the tables and figures of every frequency
// within the method's range, or of the one --figures-at names; a run of one frequency
// keeps the names without a frequency.
Figures writeFigures(support::OutputFolder& folder, const std::vector<Row>& rows, const Options& o,
                     const Setup& setup, const Problem& problem, const std::string& unit,
                     int threads, std::vector<std::string>& tables, std::string& masks,
                     std::string& budgets) {
    Figures figures;
    std::vector<double> frequency, loss;
    // The loss against frequency uses only the rows within the method's range, and is drawn only
    // when it has at least two points.
    for (const Row& r : rows) {
        if (!r.valid()) continue;
        frequency.push_back(r.frequency);
        loss.push_back(r.analysis.diffractionLoss());
    }
    if (frequency.size() > 1) {
        const Chart lossChart = diffractionLossChart(frequency, loss);
        folder.write("diffraction-loss.svg",
                     drawChart(lossChart, folder.pathOf("diffraction-loss.svg")));
        figures.push_back({"diffraction-loss.svg", lossChart.title});
    }
    for (const Row& r : rows) {
        if (!r.valid()) continue;
        // Compared as floats, so a --figures-at value that differs only past float precision still
        // selects its frequency.
        if (o.figuresAt > 0 && float(r.frequency) != float(o.figuresAt)) continue;
        // The tag is left out only when the run has a single frequency, not when --figures-at
        // selects one of several.
        const std::string tag =
            rows.size() == 1 ? std::string() : support::freeForm(float(r.frequency)) + "GHz";
        writeFrequency(folder, r, o, setup, unit, tag, figures, tables, masks);
        // Per frequency the tables come in a fixed group and order: aperture, pattern, .cut, then
        // mask, budget and defocus; run relies on this to count them.
        if (o.budget) budgets += writeBudget(folder, problem, r, o.mechanics, tag, figures, tables);
        if (o.defocusRange > 0)
            budgets += writeDefocus(folder, problem, r, o, unit, tag, threads, figures, tables);
    }
    return figures;
}

int run(const Options& o, std::ostream& out, std::ostream& err, bool terminal) {
    // The design is checked before the svg device, so a design refusal is reported first.
    const Setup setup = setUpDesign(o);
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const std::string unit(lengthUnit(o.design.unit).name);
    // no more threads than the machine runs at once: the estimate counts those
    const int threads = threadsToRun(o.threads);
    const Problem problem = design::problemOf(o.design, setup);
    // The cost is checked before the folder is taken, so a refused run leaves the folder
    // untouched.
    checkCost(o, problem, threads, err);

    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(o.out);
    const std::vector<Row> rows = analyseAll(o, problem, threads, err, terminal);
    const std::string design = design::designLine(o.design, setup);
    const std::string summary = design::summaryCsv(rows, feedWords(o.design, setup));
    folder.write("summary.csv", summary);
    std::string screen = "biflect-diffraction: " + design + "\n\n" + design::summaryTable(rows);

    // The first frequency within the method's range is the one the first-order numbers and the
    // conics are shown at.
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.valid(); });
    // With no frequency within the range, only summary.csv and index.html are written, and the
    // exit status is 1.
    if (first == rows.end()) {
        folder.write("index.html", indexHtml(design, summary, {}, {}));
        screen += "No frequency gives results within the method's range; written to " +
                  folder.path() + ": summary.csv, index.html\n" + earlierFilesText(folder);
        support::Screen(out, err, "biflect-diffraction").write(screen);
        return 1;
    }
    std::vector<std::string> tables;
    std::string masks, budgets;
    const Figures figures =
        writeFigures(folder, rows, o, setup, problem, unit, threads, tables, masks, budgets);
    folder.write("index.html", indexHtml(design, summary, figures, tables));

    // the summary on the screen, once every file is whole
    // the first-order numbers at the frequency they are compared at
    if (!setup.pair)
        screen += design::firstFrequencyText(
            design::firstOrderAt(o.design, setup, first->frequency), isCosQ(setup.feed), *first);
    if (o.conics)
        screen += "\n" + conicsText(budget::workshopGeometry(setup.reflector, setup.first.design),
                                    unit, first->analysis.wavelength, first->frequency);
    if (!budgets.empty()) screen += "\n" + budgets + "\n";
    // Frequencies within the range exist, but none was written, so the frequency --figures-at
    // named gave no results.
    if (tables.empty())
        screen += formatted("%g GHz", o.figuresAt) +
                  " gives results outside the method's range: no aperture or pattern\n";
    screen += setup.phaseCentreText + masks;
    std::string tableText;
    for (const std::string& table : tables) tableText += table + ", ";
    // aperture, pattern and .cut, and mask, budget and defocus, for each frequency written
    const std::size_t each =
        3 + (setup.mask ? 1 : 0) + (o.budget ? 1 : 0) + (o.defocusRange > 0 ? 1 : 0);
    // With one frequency's tables or fewer, the names are listed one by one; either text ends in
    // ", ", which joins the count of figures.
    if (tables.size() > each) {
        const std::string n = std::to_string(tables.size() / each);
        tableText = n + " aperture and " + n + " pattern tables, " + n + " .cut files, " +
                    (setup.mask ? n + " mask tables, " : "") +
                    (o.budget ? n + " budget tables, " : "") +
                    (o.defocusRange > 0 ? n + " defocus tables, " : "");
    }
    // The files of an earlier run are removed only now, after every file of this run has been
    // written.
    screen += "Written to " + folder.path() + ": summary.csv, " + tableText +
              std::to_string(figures.size()) + " figures, index.html\n" + earlierFilesText(folder);
    support::Screen(out, err, "biflect-diffraction").write(screen);
    return 0;
}

}  // namespace

int runDiffraction(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal) {
    const Options options = parseOptions(args);
    // answer handles help, version and option errors, giving the status to return; an empty result
    // means a run was asked for.
    if (const std::optional<int> status =
            support::answer(options.request, options.error,
                            {"biflect-diffraction", usageLine, std::string(usageLine) + "\n" + help,
                             versionLine("biflect-diffraction")},
                            out, err))
        return *status;
    try {
        return run(options, out, err, terminal);
    } catch (const Usage& usage) {
        return support::refuseCommandLine(err, usageLine, "biflect-diffraction", usage.message);
    } catch (const DesignRefusal& refusal) {
        // A refusal that is not a file error is a command-line refusal shown with the usage line;
        // a feed or mask file error is shown alone, with the usage status.
        if (!refusal.feedFile)
            return support::refuseCommandLine(err, usageLine, "biflect-diffraction",
                                              refusal.message);
        err << "biflect-diffraction: " << refusal.message << "\n";
        return support::usageStatus;
    } catch (const Failure& failure) {
        err << "biflect-diffraction: " << failure.message << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "biflect-diffraction: out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        err << "biflect-diffraction: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace biflect::tools::diffraction
