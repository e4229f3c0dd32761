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
#include "illumination/feed_file.h"
#include "numeric/decimal.h"
#include "pattern/directivity.h"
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

struct Usage {
    std::string message;
};

struct Failure {
    std::string message;
};

// A feed-pattern file that cannot be used: one line, status 2.
struct FeedFileError {
    std::string message;
};

using support::formatted;

// The design, the feed and the first-order numbers the program prints for it, at the
// first frequency.
struct Setup {
    GeneralizedReflector reflector;
    FeedModel feed;
    design::FirstOrderDesign first;
    // a shaped pair given by --profiles, instead of the design and its first-order numbers
    std::shared_ptr<const diffraction::PairTable> pair;
    shaping::ProfileTable profiles;
    double feedExponent = 0;
};

// The feed the options name; a pattern file is read here, before anything is written.
FeedModel feedOf(const Options& o) {
    if (o.gaussian) return *o.gaussian;
    if (o.feedPattern.empty()) return CosQFeed{o.beamwidth, o.level};
    const FeedFileResult read = readFeedPattern(o.feedPattern);
    if (!read.ok()) throw FeedFileError{feedFileMessage(support::escaped(o.feedPattern), read)};
    return TabulatedFeed{read.table, support::escaped(o.feedPattern)};
}

// The first-order design of the options at `frequency` GHz.
design::FirstOrderInput firstOrderInput(const Options& o, const Setup& s, double frequency) {
    design::FirstOrderInput input{s.reflector,
                                  o.subCentre,
                                  o.feedPosition,
                                  o.beamwidth,
                                  o.level,
                                  o.angleStep,
                                  wavelength(float(frequency), o.unit)};
    if (!isCosQ(s.feed)) input.feed = s.feed;
    return input;
}

design::FirstOrderDesign firstOrderAt(const Options& o, const Setup& s, double frequency) {
    auto table = std::make_unique<FeedTable>();
    return design::designFirstOrder(firstOrderInput(o, s, frequency), *table);
}

// The shaped pair of --profiles, read before anything is written; its unit, when it names
// one, must be --unit's.
Setup setUpProfiles(const Options& o) {
    Setup s;
    s.feed = feedOf(o);
    std::string error;
    s.profiles = shaping::readProfilesCsv(o.profiles, error);
    const std::string name = support::escaped(o.profiles);
    if (!error.empty()) {
        const bool line = error.front() >= '0' && error.front() <= '9';
        throw FeedFileError{name + (line ? ":" : ": ") + error};
    }
    const std::string unit(lengthUnit(o.unit).name);
    if (!s.profiles.unit.empty() && s.profiles.unit != unit)
        throw Usage{"--unit: " + unit + ", but the lengths of " + name + " are in " +
                    s.profiles.unit};
    const double edge = s.profiles.rows.back().angle * piDouble / 180;
    if (feedReach(s.feed) < edge) {
        const auto [end, at] =
            decimalsApart(feedReach(s.feed) * 180 / piDouble, edge * 180 / piDouble, 4);
        throw FeedFileError{std::get<TabulatedFeed>(s.feed).source + ": the table ends at " + end +
                            " degrees, short of the subreflector's edge at " + at + " degrees"};
    }
    // the phase centre between the main reflector's lowest point and the subreflector's vertex
    const double low = s.profiles.rows.front().mainZ, high = s.profiles.rows.front().subZ;
    if (o.phaseCentre != 0 && !(o.phaseCentre > low && o.phaseCentre < high))
        throw Usage{"--phase-centre: " + support::freeForm(o.phaseCentre) +
                    " is not between the main reflector and the subreflector's vertex: give one "
                    "from " +
                    formatted("%.6f", low) + " to " + formatted("%.6f", high) +
                    ", neither included"};
    s.pair = std::make_shared<const diffraction::PairTable>(design::pairTableOf(s.profiles));
    s.feedExponent = isCosQ(s.feed) ? feedExponent(o.beamwidth, o.level) : 0;
    return s;
}

Setup setUp(const Options& o) {
    if (!o.profiles.empty()) return setUpProfiles(o);
    Setup s;
    s.reflector = makeReflector(o.diameter, o.rimAngle, o.k);
    s.feed = feedOf(o);
    const design::FirstOrderInput input = firstOrderInput(o, s, o.frequencies.front());
    s.first = firstOrderAt(o, s, o.frequencies.front());
    if (const auto* tabulated = std::get_if<TabulatedFeed>(&s.feed);
        tabulated && !s.first.feedReachesEdge && design::representable(s.first.verdict)) {
        const FeedPatternTable& t = *tabulated->table;
        // the digits that show the table's end short of the edge, never "32.2042, short of
        // 32.2"
        const auto [end, edge] =
            decimalsApart(t.angle[t.rows - 1] * 180 / piDouble,
                          std::fabs(double(s.first.design.edgeAngle)) * 180 / piDouble, 4);
        throw FeedFileError{tabulated->source + ":" + std::to_string(t.lastLine) +
                            ": the table ends at " + end +
                            " degrees, short of the subreflector's edge at " + edge + " degrees"};
    }
    const std::string refusal = design::analysisRefusal(input, s.first, "--angle-step");
    if (!refusal.empty()) throw Usage{refusal};
    const std::string phaseCentre = design::phaseCentreRefusal(
        "--phase-centre", o.phaseCentre,
        design::phaseCentreRange(s.reflector, o.subCentre, o.feedPosition));
    if (!phaseCentre.empty()) throw Usage{phaseCentre};
    if (o.defocusRange > 0) {
        // the farthest the sweep moves the feed: at the longest wavelength
        const double lowest = *std::min_element(o.frequencies.begin(), o.frequencies.end());
        const double reach = o.defocusRange * wavelengthInDouble(lowest, o.unit);
        const design::PhaseCentreRange range =
            design::phaseCentreRange(s.reflector, o.subCentre, o.feedPosition);
        for (double end : {o.phaseCentre - reach, o.phaseCentre + reach})
            if (!range.holds(float(end)))
                throw Usage{"--defocus-range: " + support::freeForm(float(o.defocusRange)) +
                            " wavelengths at " + formatted("%g GHz", lowest) +
                            " moves the feed's phase centre to " + support::freeForm(float(end)) +
                            ", outside " + support::freeForm(range.lowest) + " to " +
                            support::freeForm(range.beyond) + " (see --phase-centre)"};
    }
    if (o.budget) {
        const std::string mechanics = budget::mechanicsRefusal(
            biflect::diffraction::constructionOf(s.reflector, s.first.design), o.mechanics);
        if (!mechanics.empty()) throw Usage{mechanics};
    }
    return s;
}

// The feed in words (`words`, or the model's name), with its phase centre when it is not
// at the feed position.
std::string feedWords(const Options& o, const Setup& s, const std::string& unit,
                      std::string words = "") {
    if (words.empty()) words = feedName(s.feed);
    if (o.phaseCentre != 0)
        words += ", phase centre " + support::freeForm(o.phaseCentre) + " " + unit +
                 " toward the subreflector";
    return words;
}

// One frequency: analysed, or why its results are outside the method's range.
using Row = FrequencySummary;

// The fraction of the work done when frequency `index` is `fraction` done, the work of
// each taken as the cube of its frequency.
double workDone(const std::vector<double>& frequencies, std::size_t index, double fraction) {
    double done = 0, total = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double work = frequencies[i] * frequencies[i] * frequencies[i];
        if (i < index) done += work;
        if (i == index) done += fraction * work;
        total += work;
    }
    return done / total;
}

std::string designLine(const Options& o, const Setup& s, const std::string& unit) {
    std::ostringstream line;
    if (s.pair) {
        const shaping::ProfileTable& t = s.profiles;
        line << "shaped " << shaping::formName(t.form) << " pair of "
             << support::escaped(o.profiles) << ": main reflector " << formatted("%.6g", t.diameter)
             << " " << unit << " across, subreflector " << formatted("%.6g", t.subDiameter) << " "
             << unit << " across, path constant " << formatted("%.6f", t.pathConstant) << "; feed ";
        std::ostringstream cosQ;
        if (isCosQ(s.feed))
            cosQ << o.beamwidth << " deg at " << o.level << " dB (Q "
                 << formatted("%.2f", s.feedExponent) << ")";
        line << feedWords(o, s, unit, cosQ.str());
        return line.str();
    }
    line << "main reflector " << o.diameter << " " << unit << " across, rim angle " << o.rimAngle
         << " deg, k " << o.k << "; subreflector centre " << o.subCentre << ", feed "
         << o.feedPosition << ", subreflector " << formatted("%.4f", double(s.first.subDiameter))
         << " " << unit << " across; feed ";
    std::ostringstream cosQ;
    if (isCosQ(s.feed))
        cosQ << o.beamwidth << " deg at " << o.level << " dB (Q "
             << formatted("%.2f", s.first.feedExponent) << ")";
    line << feedWords(o, s, unit, cosQ.str());
    return line.str();
}

std::string indexHtml(const std::string& design, const std::string& summary,
                      const std::vector<std::pair<std::string, std::string>>& figures,
                      const std::vector<std::string>& tables) {
    std::string html =
        support::pageStart("Subreflector diffraction",
                           "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #aaa;padding:0.2em 0.5em;text-align:right}"
                           "img{max-width:100%;display:block;margin:1em 0}");
    html += "<h1>Subreflector diffraction by physical optics</h1>\n<p>" +
            support::escapeHtml(design) + "</p>\n" + support::csvTable(summary);
    html += tables.empty() ? "<p>Table: " : "<p>Tables: ";
    html += "<a href=\"summary.csv\">summary.csv</a>";
    for (const std::string& table : tables)
        html += ", <a href=\"" + support::escapeHtml(table) + "\">" + support::escapeHtml(table) +
                "</a>";
    html += "</p>\n";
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
    const PatternWork patterns{double(o.angles.size()), o.figuresAt};
    RunCost cost = estimateRun(problem, o.frequencies, o.unit, threads, patterns);
    cost.seconds += secondsPerRun;
    Problem at = problem;
    for (double frequency : o.frequencies) {
        at.wavelength = wavelengthInDouble(frequency, o.unit);
        if (patterns.at(frequency) && !tooSmallForTheMethod(wavelengthsAcross(at))) {
            cost.seconds += secondsPerFrequencyFiles + patterns.angles * secondsPerWrittenAngle;
            if (o.defocusRange > 0)
                cost.seconds += defocusPoints * estimateCost(at, Sampling{}).seconds(threads);
        }
    }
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
    support::ProgressBar bar(err, "biflect-diffraction: ", terminal);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        bar.line("biflect-diffraction: " + formatted("%g GHz", frequencies[i]) + " (" +
                 std::to_string(i + 1) + " of " + std::to_string(frequencies.size()) + ")");
        rows.push_back(summariseFrequency(
            problem, frequencies[i], o.unit, threads,
            [&](double fraction) { bar.update(workDone(frequencies, i, 0.9 * fraction)); }));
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
    if (name == "summary.csv" || name == "index.html" || name == "diffraction-loss.svg")
        return true;
    const auto endsWith = [&](std::string_view end) {
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    const bool csv = endsWith(".csv"), svg = endsWith(".svg");
    if (!csv && !svg) return false;
    std::string_view stem = name.substr(0, name.size() - 4);
    // the frequency's tag, a number as the frequency is shown
    const std::size_t dash = stem.rfind('-');
    if (dash != std::string_view::npos && stem.size() > 3 &&
        stem.substr(stem.size() - 3) == "GHz") {
        const std::string_view number = stem.substr(dash + 1, stem.size() - 3 - (dash + 1));
        if (number.empty() || number.front() < '0' || number.front() > '9' ||
            number.find_first_not_of("0123456789.e+") != std::string_view::npos)
            return false;
        stem = stem.substr(0, dash);
    }
    if (csv)
        return stem == "aperture" || stem == "pattern" || stem == "budget" || stem == "defocus";
    return stem == "aperture-amplitude" || stem == "aperture-phase" || stem == "pattern" ||
           stem == "budget" || stem == "defocus";
}

// Removes the files of an earlier run that this one did not write (frequencies no longer
// asked for), and says which.
std::string earlierFilesText(support::OutputFolder& folder) {
    const std::vector<std::string> removed = folder.removeEarlierFiles(ownFileName);
    if (removed.empty()) return "";
    std::string text = "Removed the files of an earlier run that this one did not write:";
    for (std::size_t i = 0; i < removed.size(); ++i) text += (i == 0 ? " " : ", ") + removed[i];
    return text + "\n";
}

// `stem` and `extension`, with the frequency's `tag` between them when there is one.
std::string named(const std::string& stem, const std::string& tag, const char* extension) {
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
    for (const budget::Factor& f : b.factors) waterfall.steps.push_back({f.title, f.db()});
    const std::string file = named("budget", tag, ".svg");
    folder.write(file, drawWaterfall(waterfall, folder.pathOf(file)));
    figures.push_back({file, waterfall.title});
    return budgetTable(b, row.frequency);
}

// The feed's defocus at one frequency: its table and figure; its line for the screen.
std::string writeDefocus(support::OutputFolder& folder, Problem problem, const Row& row,
                         const Options& o, const std::string& unit, const std::string& tag,
                         int threads, Figures& figures, std::vector<std::string>& tables) {
    const double lambda = row.analysis.wavelength;
    problem.wavelength = lambda;
    const budget::DefocusSweep sweep =
        budget::feedDefocus(problem, o.defocusRange * lambda, defocusPoints, threads);
    std::string csv =
        "feed_displacement_" + unit + ",feed_displacement_wavelengths,po_directivity_dbi,loss_db\n";
    std::vector<double> wavelengths, loss;
    for (std::size_t i = 0; i < sweep.displacement.size(); ++i) {
        const double d = sweep.displacement[i];
        wavelengths.push_back(d / lambda);
        loss.push_back(sweep.directivity[i] - sweep.reference);
        csv += formatted("%.6g", d) + "," + formatted("%.4f", d / lambda) + "," +
               formatted("%.4f", sweep.directivity[i]) + "," + formatted("%.4f", loss.back()) +
               "\n";
    }
    const std::string table = named("defocus", tag, ".csv");
    folder.write(table, csv);
    tables.push_back(table);
    auto at = [&](double d) {
        return std::isfinite(d)
                   ? formatted("%+.4g ", d) + unit + formatted(" (%+.3f wavelengths)", d / lambda)
                   : std::string("beyond the range");
    };
    const std::string line = "Feed defocus at " + formatted("%g GHz", row.frequency) +
                             ": 0.1 dB at " + at(sweep.toward01) + " and " + at(sweep.away01) +
                             "; 0.5 dB at " + at(sweep.toward05) + " and " + at(sweep.away05) +
                             " (+ toward the subreflector)\n";
    const Chart chart = defocusChart(wavelengths, loss, row.frequency);
    const std::string file = named("defocus", tag, ".svg");
    folder.write(file, drawChart(chart, folder.pathOf(file)));
    figures.push_back({file, chart.title});
    return line;
}

// The tables and figures of one frequency within the method's range.
void writeFrequency(support::OutputFolder& folder, const Row& row,
                    const std::vector<double>& angles, const std::string& unit,
                    const std::string& tag, Figures& figures, std::vector<std::string>& tables) {
    const design::ApertureTable aperture = design::apertureTable(row.analysis);
    const design::PatternTable pattern = design::patternTable(row.analysis, angles);
    const std::string apertureFile = named("aperture", tag, ".csv");
    const std::string patternFile = named("pattern", tag, ".csv");
    folder.write(apertureFile, design::apertureCsv(aperture, unit));
    folder.write(patternFile, design::patternCsv(pattern));
    tables.push_back(apertureFile);
    tables.push_back(patternFile);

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
    draw(patternChart({pattern.angle, pattern.go, pattern.ePlane, pattern.hPlane}, pattern.cross,
                      row.frequency, row.analysis.directivityGo, row.analysis.directivityPo),
         named("pattern", tag, ".svg"));
}

// The loss against frequency, first, then the tables and figures of every frequency
// within the method's range, or of the one --figures-at names; a run of one frequency
// keeps the names without a frequency.
Figures writeFigures(support::OutputFolder& folder, const std::vector<Row>& rows, const Options& o,
                     const Problem& problem, const std::string& unit, int threads,
                     std::vector<std::string>& tables, std::string& budgets) {
    Figures figures;
    std::vector<double> frequency, loss;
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
        if (o.figuresAt > 0 && float(r.frequency) != float(o.figuresAt)) continue;
        const std::string tag =
            rows.size() == 1 ? std::string() : support::freeForm(float(r.frequency)) + "GHz";
        writeFrequency(folder, r, o.angles, unit, tag, figures, tables);
        if (o.budget) budgets += writeBudget(folder, problem, r, o.mechanics, tag, figures, tables);
        if (o.defocusRange > 0)
            budgets += writeDefocus(folder, problem, r, o, unit, tag, threads, figures, tables);
    }
    return figures;
}

int run(const Options& o, std::ostream& out, std::ostream& err, bool terminal) {
    const Setup setup = setUp(o);
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const std::string unit(lengthUnit(o.unit).name);
    // no more threads than the machine runs at once: the estimate counts those
    const int threads = threadsToRun(o.threads);
    Problem problem;
    problem.reflector = setup.reflector;
    problem.design = setup.first.design;
    problem.feedExponent = setup.first.feedExponent;
    if (setup.pair) {
        problem.pair = setup.pair;
        problem.feedExponent = setup.feedExponent;
    }
    if (!isCosQ(setup.feed)) problem.feed = setup.feed;
    problem.phaseCentre = o.phaseCentre;
    checkCost(o, problem, threads, err);

    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(o.out);
    const std::vector<Row> rows = analyseAll(o, problem, threads, err, terminal);
    const std::string design = designLine(o, setup, unit);
    const std::string summary = design::summaryCsv(rows, feedWords(o, setup, unit));
    folder.write("summary.csv", summary);
    std::string screen = "biflect-diffraction: " + design + "\n\n" + design::summaryTable(rows);

    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.valid(); });
    if (first == rows.end()) {
        folder.write("index.html", indexHtml(design, summary, {}, {}));
        screen += "No frequency gives results within the method's range; written to " +
                  folder.path() + ": summary.csv, index.html\n" + earlierFilesText(folder);
        support::Screen(out, err, "biflect-diffraction").write(screen);
        return 1;
    }
    std::vector<std::string> tables;
    std::string budgets;
    const Figures figures = writeFigures(folder, rows, o, problem, unit, threads, tables, budgets);
    folder.write("index.html", indexHtml(design, summary, figures, tables));

    // the summary on the screen, once every file is whole
    // the first-order numbers at the frequency they are compared at
    if (!setup.pair)
        screen += design::firstFrequencyText(firstOrderAt(o, setup, first->frequency),
                                             isCosQ(setup.feed), *first);
    if (o.conics)
        screen += "\n" + conicsText(budget::workshopGeometry(setup.reflector, setup.first.design),
                                    unit, first->analysis.wavelength, first->frequency);
    if (!budgets.empty()) screen += "\n" + budgets + "\n";
    if (tables.empty())
        screen += formatted("%g GHz", o.figuresAt) +
                  " gives results outside the method's range: no aperture or pattern\n";
    std::string tableText;
    for (const std::string& table : tables) tableText += table + ", ";
    const std::size_t perFrequency = 2 + (o.budget ? 1 : 0) + (o.defocusRange > 0 ? 1 : 0);
    if (tables.size() > perFrequency)
        tableText =
            std::to_string(tables.size() / perFrequency) +
            (o.budget ? " aperture, pattern and budget tables each, "
                      : " aperture and " + std::to_string(tables.size() / 2) + " pattern tables, ");
    screen += "Written to " + folder.path() + ": summary.csv, " + tableText +
              std::to_string(figures.size()) + " figures, index.html\n" + earlierFilesText(folder);
    support::Screen(out, err, "biflect-diffraction").write(screen);
    return 0;
}

}  // namespace

int runDiffraction(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal) {
    const Options options = parseOptions(args);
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
    } catch (const FeedFileError& refusal) {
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
