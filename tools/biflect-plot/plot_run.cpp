/*
 * Carries out one run of biflect-plot. It loads the report, then the two profile files if given,
 * checks them against the report's last feed location, and holds the mask against each pattern
 * table. Every refusal up to there throws Failure before the output folder is opened. Each table
 * then gets a CSV, an SVG and, with a mask, a margin CSV, written through OutputFolder; the
 * cross-section SVG and index.html follow. Files named like this program's own are removed only
 * once every file of this run is written. runPlot turns a Failure or other exception into one line
 * on err and an exit status.
 */
#include "biflect-plot/plot_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "biflect-plot/cross_section.h"
#include "biflect-plot/figures.h"
#include "biflect-plot/options.h"
#include "biflect-plot/profile_reader.h"
#include "biflect-plot/report_reader.h"
#include "biflect-plot/table_analysis.h"
#include "biflect-plot/table_text.h"
#include "biflect_version.h"
#include "pattern/sidelobe_mask.h"
#include "support/escape.h"
#include "support/format.h"
#include "support/options.h"
#include "support/output_folder.h"
#include "support/streams.h"
#include "support/svg_device.h"
#include "support/text_lines.h"

namespace biflect::tools::plot {
namespace {

namespace fs = std::filesystem;

// Whether the name is one this program writes into the folder ("NN-kind.svg",
// "NN-kind.csv", "index.html"), so that files of an earlier run can go and nothing else.
bool ownFile(const std::string& name) {
    if (name == "index.html") return true;
    std::size_t dash = name.find('-');
    // At least two digits must come before the first dash. So "1-mask.csv" and "-mask.csv" are
    // kept, while "07-feed-table.csv" matches because everything after the first dash is compared
    // whole with "feed-table.csv".
    if (dash == std::string::npos || dash < 2) return false;
    for (std::size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    for (const char* kind : {"position-sweep", "feed-table", "loss-sweep", "distribution",
                             "pattern", "geometry", "mask"}) {
        for (const char* extension : {".svg", ".csv"}) {
            if (name.substr(dash + 1) == std::string(kind) + extension) return true;
        }
    }
    return false;
}

// An input that cannot be used; the message is the rest of the one-line diagnostic.
struct Failure {
    // Status 1 by default; the size and mask refusals pass 2.
    explicit Failure(std::string text, int exitStatus = 1)
        : message(std::move(text)), status(exitStatus) {}
    std::string message;
    int status;
};

std::ifstream openInput(const std::string& path, const std::string& what) {
    std::error_code ec;
    std::ifstream in;
    // A directory is never opened, so it gets the same "cannot read" message as a missing file; an
    // error from is_directory only leaves the open to be tried.
    if (!fs::is_directory(path, ec)) in.open(path);
    if (!in.is_open()) throw Failure("cannot read " + what + " \"" + path + "\"");
    return in;
}

// The lines of an input; one larger than biflect-plot reads is refused like an argument
// it does not take, with status 2.
support::TextLines readInput(const std::string& path, const std::string& what) {
    std::ifstream in = openInput(path, what);
    support::TextLines lines;
    const support::TextRead read =
        support::readTextLines(in, maxReportBytes, maxReportLines, lines);
    // A read error is status 1, while any other result short of Whole, such as an input over
    // maxReportBytes or maxReportLines, is status 2 with sizeRefusal's wording.
    if (read == support::TextRead::Failed)
        throw Failure("cannot read " + what + " \"" + path + "\"");
    if (read != support::TextRead::Whole)
        throw Failure(what + " \"" + path + "\" " + sizeRefusal(read), 2);
    return lines;
}

Report loadReport(const std::string& path) {
    std::string refusal;
    std::optional<Report> report = readReport(readInput(path, "report"), refusal);
    // A refusal text is checked first, so it is reported even when a report was also returned.
    if (!refusal.empty()) throw Failure("report \"" + path + "\" " + refusal);
    if (!report)
        throw Failure("\"" + path + "\" is not a report of biflect (it has no header block)");
    return *report;
}

Profile loadProfile(const std::string& path) {
    ProfileError error;
    std::optional<Profile> profile = readProfile(readInput(path, "profile file"), error);
    if (!profile && error.line > 0)
        throw Failure(path + ":" + std::to_string(error.line) + ": " + error.what);
    if (!profile) throw Failure("profile file \"" + path + "\" " + error.what);
    return *profile;
}

// The two profiles and the feed location that places them.
struct Design {
    Profile sub;
    Profile main;
    FeedLocation location;
};

// The design of the profile files: the report's last feed-location line.
std::optional<Design> loadDesign(const std::vector<std::string>& args, const Report& report) {
    // With one operand there is no design; options allow only one or three.
    if (args.size() < 3) return std::nullopt;
    // Both profiles are read before any comparison, so a file that cannot be read is reported
    // ahead of a mismatch.
    Design design{loadProfile(args[1]), loadProfile(args[2]), {}};
    std::string mismatch = profileMismatch(design.sub, design.main);
    if (!mismatch.empty()) throw Failure(mismatch);
    if (report.feedLocations.empty())
        throw Failure("report \"" + args[0] +
                      "\" has no feed location line, so the profile files cannot be placed");
    design.location = report.feedLocations.back();
    if (!design.location.value)
        throw Failure("the feed location of report \"" + args[0] + "\" is not a number");
    // at() throws std::out_of_range for an index past the report's reflectors, which runPlot
    // reports with status 1.
    const Reflector& reflector = report.reflectors.at(design.location.reflector);
    // The subreflector file is checked first, so when both differ only its name and differing
    // field are given.
    for (const auto& [profile, path] :
         {std::pair{&design.sub, &args[1]}, {&design.main, &args[2]}}) {
        const std::string differs =
            profileDesignMismatch(*profile, reflector.values, design.location.design);
        if (!differs.empty())
            throw Failure("profile file \"" + *path +
                          "\" belongs to another design than report \"" + args[0] + "\" (its " +
                          differs + " differs)");
    }
    return design;
}

// The mask held against each pattern with rows, by table; refused (status 2) when the
// report has no such pattern or one the mask cannot be placed against.
std::vector<std::optional<PatternMaskCheck>> checkMasks(const std::string& maskName,
                                                        const Report& report,
                                                        const std::string& reportPath) {
    // One slot per table, left empty for tables without a check, so run can index masks by the
    // table's position.
    std::vector<std::optional<PatternMaskCheck>> checks(report.tables.size());
    if (maskName.empty()) return checks;
    const MaskResult read = readMask(maskName);
    // The message is "NAME:LINE: error" when the mask file names a line, else "NAME: error".
    if (!read.ok)
        throw Failure(support::escaped(maskName) +
                          (read.line > 0 ? ":" + std::to_string(read.line) : "") + ": " +
                          read.error,
                      2);
    bool any = false;
    for (std::size_t i = 0; i < report.tables.size(); ++i) {
        const Table& table = report.tables[i];
        // Only pattern tables with rows are held against the mask; the first one that cannot be
        // placed refuses the whole run.
        if (table.kind != TableKind::Pattern || table.rows.empty()) continue;
        std::string refusal;
        checks[i] = checkPatternMask(table, read.mask, refusal);
        if (!checks[i]) throw Failure("--mask: report \"" + reportPath + "\": " + refusal, 2);
        any = true;
    }
    if (!any)
        throw Failure("--mask: report \"" + reportPath +
                          "\" has no far-field pattern to hold "
                          "against the mask",
                      2);
    return checks;
}

// args[0] exists because parseOptions accepts only one or three names.
int run(const Options& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& args = options.files;
    const std::string& reportPath = args[0];
    Report report = loadReport(reportPath);
    std::optional<Design> design = loadDesign(args, report);
    const std::vector<std::optional<PatternMaskCheck>> masks =
        checkMasks(options.mask, report, reportPath);
    support::Screen screen(out, err, "biflect-plot");
    // A report without tables ends here with status 0. With --mask, checkMasks has already refused
    // it with status 2.
    if (report.tables.empty()) {
        screen.write("biflect-plot: report \"" + reportPath + "\" has no table; nothing written\n");
        return 0;
    }
    if (!support::svgDeviceAvailable()) throw Failure("PLplot has no svg device");

    support::OutputFolder folder(reportPath + ".figures");
    std::vector<std::string> written;
    // Every written name is recorded so the clean-up below keeps it.
    const auto write = [&](const std::string& name, const std::string& text) {
        folder.write(name, text);
        written.push_back(name);
    };
    // the cross-section, which its profile files may make impossible to draw, is drawn
    // before anything is written
    std::string geometryStem, geometrySvg;
    Title geometryTitle;
    if (design) {
        // The geometry takes the number one past the table count, for example 5 after four tables.
        geometryStem = fileStem(static_cast<int>(report.tables.size()) + 1, "geometry");
        const Reflector& reflector = report.reflectors.at(design->location.reflector);
        CrossSection section = buildCrossSection(
            design->sub, design->main, *design->location.value,
            subreflectorSides(report, design->location, design->sub.points.size()),
            mainReflectorShape(reflector));
        geometryTitle = crossSectionTitle(reflector, design->location);
        // Drawing here, before the loop, lets a cross-section that cannot be drawn fail the run
        // before any table file is written.
        geometrySvg =
            drawCrossSectionFigure(section, geometryTitle, lengthName(lengthUnit(reflector)),
                                   folder.pathOf(geometryStem + ".svg"));
    }
    std::vector<IndexEntry> entries;
    std::string verdicts;
    for (std::size_t t = 0; t < report.tables.size(); ++t) {
        const Table& table = report.tables[t];
        // Points into `masks`, which outlives the loop.
        const PatternMaskCheck* mask = masks[t] ? &*masks[t] : nullptr;
        std::string stem = fileStem(table.number, kindName(table.kind));
        Title title = figureTitle(report, table);
        const std::string unit = lengthName(lengthUnit(report, table));
        // The CSV goes in before the SVG, so a drawing failure still leaves this table's CSV in
        // place.
        write(stem + ".csv", tableCsv(table, unit));
        std::optional<double> mainDiameter;
        // A table whose reflector index is not in the report, or whose reflector has no
        // main-reflector shape, gets no diameter, so its sweep marks no rows outside the model.
        if (table.reflector < report.reflectors.size()) {
            if (auto shape = mainReflectorShape(report.reflectors[table.reflector]))
                mainDiameter = shape->diameter;
        }
        write(stem + ".svg", drawTableFigure(table, title, unit, mainDiameter,
                                             folder.pathOf(stem + ".svg"), mask));
        entries.push_back({stem + ".svg", stem + ".csv", stem + ": " + caption(title)});
        if (mask) {
            const std::string maskStem = fileStem(table.number, "mask");
            write(maskStem + ".csv", patternMaskCsv(*mask));
            // Verdicts are collected and shown with the final count, after every file is written.
            verdicts += "biflect-plot: " + stem + " at " +
                        support::formatted("%g", mask->frequency) +
                        " GHz: " + patternMaskVerdict(*mask) + " (" + maskStem + ".csv)\n";
        }
    }
    if (design) {
        write(geometryStem + ".svg", geometrySvg);
        entries.push_back(
            {geometryStem + ".svg", "", geometryStem + ": " + caption(geometryTitle)});
    }
    write("index.html", indexHtml(fs::path(reportPath).filename().string(), entries));
    // An earlier run's figures go only once this run's are whole.
    for (const std::string& name : folder.fileNames()) {
        if (ownFile(name) && std::find(written.begin(), written.end(), name) == written.end())
            folder.remove(name);
    }
    // entries counts the tables plus the cross-section: "1 figure" for one, "N figures" otherwise.
    screen.write(verdicts + "biflect-plot: " + std::to_string(entries.size()) +
                 (entries.size() == 1 ? " figure" : " figures") + " in \"" + folder.path() +
                 "\"\n");
    return 0;
}

}  // namespace

int runPlot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(args);
    // answer returns a status for help, version or a refusal; no status means the run goes ahead.
    if (const std::optional<int> status = support::answer(
            options.request, options.error,
            {"biflect-plot", usageLine, help, versionLine("biflect-plot")}, out, err))
        return *status;
    try {
        return run(options, out, err);
    } catch (const Failure& failure) {
        err << "biflect-plot: " << failure.message << '\n';
        return failure.status;
    } catch (const std::exception& error) {
        // Anything else, such as std::out_of_range from at(), ends with status 1.
        err << "biflect-plot: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace biflect::tools::plot
