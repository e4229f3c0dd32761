/*
 * Turns parsed options into one shaped dual-reflector design and writes its files. inputOf turns
 * the float options into doubles through their shortest decimal text, and resolves the feed and
 * the aperture law, reading files where they are named. run shapes the pair and computes
 * directivities when a frequency is given. It writes profiles.csv and reads it back to verify the
 * design, then writes the profile files, three SVG charts, the text and CSV summaries and an index
 * page into the output folder. Problems are thrown as Usage, FileError or Failure, and runShape
 * turns each into one message on err and an exit status.
 */
#include "biflect-shape/run.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "biflect-shape/figures.h"
#include "biflect-shape/options.h"
#include "biflect_version.h"
#include "illumination/feed_file.h"
#include "illumination/feed_model.h"
#include "pattern/directivity.h"
#include "shaping/shaping.h"
#include "support/escape.h"
#include "support/format.h"
#include "support/output_folder.h"
#include "support/page.h"
#include "support/streams.h"
#include "support/svg_device.h"

namespace biflect::tools::shape {
using namespace biflect::shaping;
using support::formatted;
namespace {

// Thrown when shapeDesign refuses the input; runShape reports it with the usage line through
// refuseCommandLine.
struct Usage {
    std::string message;
};

// Thrown when an output cannot be produced, such as no SVG device or a profiles.csv that does not
// parse back; runShape prints it and returns 1.
struct Failure {
    std::string message;
};

// A feed or aperture file that cannot be used: one line, status 2.
struct FileError {
    std::string message;
};

// Picks the feed in order: the Gaussian feed if one was given, else a CosQFeed from beamwidth and
// level when no pattern file is named, else the table read from the file. The escaped file name
// labels both the error and the feed.
FeedModel feedOf(const Options& o) {
    if (o.gaussian) return *o.gaussian;
    if (o.feedPattern.empty()) return CosQFeed{o.beamwidth, o.level};
    const FeedFileResult read = readFeedPattern(o.feedPattern);
    // A failed read stops the run before any shaping is done.
    if (!read.ok()) throw FileError{feedFileMessage(support::escaped(o.feedPattern), read)};
    return TabulatedFeed{read.table, support::escaped(o.feedPattern)};
}

ApertureLaw lawOf(const Options& o) {
    // Uniform and Pedestal return at once; only File leaves the switch to read the tabulated law
    // below.
    switch (o.law) {
        case LawOption::Uniform:
            return UniformLaw{};
        case LawOption::Pedestal:
            return PedestalLaw{o.pedestalDb, o.pedestalPower};
        case LawOption::File:
            break;
    }
    // readApertureLaw reports trouble in `error` rather than by throwing; an empty string means
    // the law was read.
    std::string error;
    TabulatedLaw law = readApertureLaw(o.lawFile, error);
    if (!error.empty()) {
        // "FILE:LINE: what", or "FILE: what" for the file as a whole
        const bool line = error.front() >= '0' && error.front() <= '9';
        throw FileError{support::escaped(o.lawFile) + (line ? ":" : ": ") + error};
    }
    // The escaped name goes into the law's label in the summaries.
    law.source = support::escaped(o.lawFile);
    return law;
}

// The number as typed, in double: the options hold the nearest float, whose own digits
// (0.300000012 for 0.3) would move the design by parts in 1e8.
double typed(float value) {
    char text[32];
    // to_chars with no precision writes the shortest text that reads back as the same float, so
    // the float nearest 0.3 gives "0.3". strtod then returns the double nearest that text.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

ShapingInput inputOf(const Options& o) {
    // Every length and ratio goes through typed, so the shaping works on the values as typed, at
    // double precision.
    ShapingInput in;
    in.diameter = typed(o.diameter);
    in.subDiameter = typed(o.subDiameter);
    in.subAngle = typed(o.subAngle);
    in.focalRatio = typed(o.focalRatio);
    in.form = o.gregorian ? Form::Gregorian : Form::Cassegrain;
    in.feed = feedOf(o);
    in.law = lawOf(o);
    // lawOf built the pedestal from the float options; it is rebuilt here from their typed
    // doubles, so it matches the other inputs.
    if (auto* p = std::get_if<PedestalLaw>(&in.law))
        *p = {typed(o.pedestalDb), typed(o.pedestalPower)};
    in.rho0 = typed(o.rho0);
    in.points = o.points;
    return in;
}

// A number as the summary shows it: `digits` significant, or more for lengths that need
// them to be checked by hand.
std::string number(double value, int decimals = 6) {
    // The format is built at run time: decimals 5 gives "%.5f". A result that rounds to a negative
    // zero loses its sign.
    return support::withoutNegativeZero(
        formatted(("%." + std::to_string(decimals) + "f").c_str(), value));
}

// A CSV cell: nine significant digits.
std::string cell(double value) {
    return support::withoutNegativeZero(formatted("%.9g", value));
}

// Everything the summaries and files are made from: the design, its check against the exported
// table, and the optional frequency results.
struct Results {
    ShapedDesign design;
    Verification verification;
    std::string unit;                                  // "in", or empty when none is named
    double frequency = 0;                              // GHz; 0 when none is given
    double wavelength = 0;                             // in the unit of the lengths
    double directivity = 0, classicalDirectivity = 0;  // dBi, GO
};

std::string lengthSuffix(const std::string& unit) {
    // "2.5" plus the unit "in" becomes "2.5 in"; with no unit the number stands alone.
    return unit.empty() ? "" : " " + unit;
}

std::string designLine(const Results& r) {
    const ShapingInput& in = r.design.input;
    const std::string u = lengthSuffix(r.unit);
    // Inputs are printed through float, the precision they were typed in, so freeForm shows them
    // as given rather than with the double's extra digits.
    return std::string(in.form == Form::Cassegrain ? "Cassegrain" : "Gregorian") +
           ": main reflector " + support::freeForm(float(in.diameter)) + u +
           " across, subreflector " + support::freeForm(float(in.subDiameter)) + u + " across at " +
           support::freeForm(float(in.subAngle)) +
           " deg from the feed's axis, rim ray of the classical paraboloid of F/D " +
           support::freeForm(float(in.focalRatio)) + "; feed " + feedName(in.feed) + "; aperture " +
           lawName(in.law) + ", axial ray to " + support::freeForm(float(in.rho0)) + u +
           " from the axis";
}

// Text in lines of at most 88 characters, broken at blanks.
std::string wrapped(const std::string& text) {
    std::string out, line;
    std::size_t at = 0;
    // Words are the runs between single blanks. Two blanks in a row give an empty word, which adds
    // one blank to the line. A word longer than 88 characters gets a line of its own and is not
    // cut.
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 88) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the blank. After the last word this passes text.size() and ends the loop.
        at = end + 1;
    }
    // The last line is always ended, so empty text gives a single newline.
    return out + line + "\n";
}

std::string verificationLine(const Results& r) {
    const Verification& v = r.verification;
    std::string text = "Verification: " + std::to_string(v.rays) +
                       " rays between the rows traced through splines of profiles.csv: ";
    // When tracing failed, the failure text takes the place of the error figures.
    if (!v.failure.empty()) return wrapped(text + v.failure);
    text += "largest path error " + formatted("%.2e", v.pathError) + lengthSuffix(r.unit);
    // The error in wavelengths appears only when a frequency gave a wavelength.
    if (r.wavelength > 0)
        text += " (" + formatted("%.2e", v.pathError / r.wavelength) + " wavelengths)";
    return wrapped(text + ", largest deviation of the aperture density from the law " +
                   formatted("%.2e", v.densityError));
}

std::string summaryText(const Results& r) {
    const ShapedDesign& d = r.design;
    const ClassicalPair& c = d.classical;
    const std::string u = r.unit.empty() ? "" : " (" + r.unit + ")";
    std::string text = designLine(r) + "\n\n";
    auto row = [&](const std::string& name, const std::string& shaped,
                   const std::string& classical) {
        // snprintf cuts a row at 200 bytes. The name is left-aligned in 36 columns and the two
        // values are right-aligned in 24 each.
        char line[200];
        std::snprintf(line, sizeof line, "%-36s %24s %24s\n", name.c_str(), shaped.c_str(),
                      classical.c_str());
        text += line;
    };
    auto pair = [](double a, double b) { return number(a) + ", " + number(b); };
    row("", "shaped", "classical");
    row("Path constant C" + u, number(d.table.pathConstant), number(c.pathConstant));
    row("Subreflector vertex z" + u, number(d.subVertexZ), number(c.subVertexZ));
    // The last profile row gives the edge figures; back() needs the table to hold at least one
    // row.
    const ProfileRow& edge = d.table.rows.back();
    // The classical edge shares the shaped edge's x; only its z is the classical one.
    row("Subreflector edge x, z" + u, pair(edge.subX, edge.subZ), pair(edge.subX, c.edgeZ));
    // The classical main reflector has its vertex on the axis, so its inner point is at rho 0.
    row("Main reflector inner point rho, z" + u, pair(d.innerRho, d.innerZ),
        pair(0, c.mainVertexZ));
    row("Main reflector rim rho, z" + u, pair(edge.mainRho, d.rimZ),
        pair(d.input.diameter / 2, c.rimZ));
    row("Spillover efficiency", number(d.shaped.spillover, 5),
        number(d.classicalEfficiencies.spillover, 5));
    row("Illumination efficiency", number(d.shaped.illumination, 5),
        number(d.classicalEfficiencies.illumination, 5));
    row("Blockage efficiency", number(d.shaped.blockage, 5),
        number(d.classicalEfficiencies.blockage, 5));
    row("Aperture efficiency", number(d.shaped.aperture(), 5),
        number(d.classicalEfficiencies.aperture(), 5));
    if (r.frequency > 0) {
        row("Directivity at " + formatted("%g", r.frequency) + " GHz (dBi)",
            number(r.directivity, 3), number(r.classicalDirectivity, 3));
        // Shaped minus classical directivity. Its sign picks the wording: 45.30 against 45.10 dBi
        // gives "Shaping gains 0.20 dB".
        const double gain = r.directivity - r.classicalDirectivity;
        const bool uniform = std::holds_alternative<UniformLaw>(d.input.law);
        const std::string sidelobe =
            uniform ? ", and a uniform aperture raises the first sidelobe by several dB" : "";
        text += wrapped(
            gain >= 0
                ? "Shaping gains " + formatted("%.2f", gain) +
                      " dB by geometrical optics, which leaves out diffraction: a small "
                      "subreflector keeps only part of it" +
                      sidelobe + ". biflect-diffraction --profiles gives both by physical optics."
                : "Shaping loses " + formatted("%.2f", -gain) +
                      " dB by geometrical optics, which leaves out diffraction" + sidelobe +
                      ". biflect-diffraction --profiles gives it by physical optics.");
    }
    text +=
        "The efficiencies are by geometrical optics: spillover past the subreflector's edge,\n"
        "illumination against a uniform field over the whole disc, blockage of the field\n"
        "within the subreflector's radius.\n";
    return text + verificationLine(r);
}

// Builds one header line and one value line. Form, feed and law come first, then the summaryValues
// entries, with the unit added to length names (for example "_in"), and a closing remark column.
std::string summaryCsv(const Results& r) {
    const std::string u = r.unit.empty() ? "" : "_" + r.unit;
    const ShapingInput& in = r.design.input;
    std::string header = "form,feed,aperture_law", row = std::string(formName(in.form)) + "," +
                                                         support::csvText(feedName(in.feed)) + "," +
                                                         support::csvText(lawName(in.law));
    for (const NamedValue& v : summaryValues(r.design, r.verification, r.frequency, r.wavelength)) {
        header += "," + std::string(v.name) + (v.length ? u : "");
        // A value that is not finite leaves its cell empty.
        row += "," + (std::isfinite(v.value) ? cell(v.value) : "");
    }
    std::string remark;
    if (r.frequency == 0)
        remark = "no frequency given: no directivity or path error in wavelengths";
    // A verification failure replaces the missing-frequency note as the remark.
    if (!r.verification.failure.empty()) remark = support::csvText(r.verification.failure);
    return header + ",remark\n" + row + "," + remark + "\n";
}

std::string indexHtml(const Results& r, const std::string& summary,
                      const std::vector<std::pair<std::string, std::string>>& figures) {
    std::string html =
        support::pageStart("Shaped dual reflector",
                           "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #aaa;padding:0.2em 0.5em;text-align:right}"
                           "pre{font-size:90%}img{max-width:100%;display:block;margin:1em 0}");
    // The text summary goes in a pre block with HTML escaped, followed by the CSV rendered as a
    // table and links to the written files.
    html +=
        "<h1>Shaped dual reflector</h1>\n<pre>" + support::escapeHtml(summaryText(r)) + "</pre>\n" +
        support::csvTable(summary) +
        "<p>Tables: <a href=\"summary.csv\">summary.csv</a>, <a "
        "href=\"profiles.csv\">profiles.csv</a>; profile files: <a href=\"sub.tic\">sub.tic</a>, "
        "<a href=\"main.tic\">main.tic</a></p>\n";
    // Figures appear in the order run drew them.
    for (const auto& [file, caption] : figures) html += support::figureSection(file, caption);
    return html + support::pageEnd();
}

int run(const Options& o, std::ostream& out, std::ostream& err) {
    Results r;
    const ShapingInput input = inputOf(o);
    r.design = shapeDesign(input);
    // A refused design counts as a usage problem and stops the run before any file is written.
    if (!r.design.ok()) throw Usage{r.design.refusal};
    // The SVG device is checked before any file is written, so its absence leaves the folder
    // untouched.
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    r.unit = o.unit > 0 ? std::string(lengthUnit(o.unit).name) : "";
    r.design.table.unit = r.unit;
    if (o.frequency > 0) {
        // The frequency goes through typed like the other inputs; the wavelength is then given in
        // the length unit.
        r.frequency = typed(float(o.frequency));
        r.wavelength = wavelengthInDouble(r.frequency, o.unit);
        r.directivity = directivityDbi(r.design.shaped.aperture(), input.diameter, r.wavelength);
        r.classicalDirectivity =
            directivityDbi(r.design.classicalEfficiencies.aperture(), input.diameter, r.wavelength);
    }
    // the tables as written, read back and traced: what a user of the file gets
    const std::string profiles = profilesCsv(r.design.table, r.unit);
    std::string error;
    // Verification uses the table parsed from the written text, not the one held in memory, so
    // rounding in the written digits shows up in the errors.
    const ProfileTable exported = parseProfilesCsv(profiles, error);
    if (!error.empty()) throw Failure{"profiles.csv does not read back: " + error};
    r.verification = verifyDesign(r.design, exported);

    support::OutputFolder folder(o.out);
    // The CSV summary is made once and used both for summary.csv and for the table in index.html.
    const std::string summary = summaryCsv(r);
    const double rimAngle = rimAngleOf(input.focalRatio);
    folder.write("profiles.csv", profiles);
    // true selects the subreflector profile and false the main one, both drawn against the same
    // classical pair and rim angle.
    folder.write("sub.tic", profileFileText(r.design.table, true, r.design.classical, rimAngle));
    folder.write("main.tic", profileFileText(r.design.table, false, r.design.classical, rimAngle));
    std::vector<std::pair<std::string, std::string>> figures;
    // Writes each chart under its file name and keeps the name and title for the index page's
    // figure list.
    auto draw = [&](const Chart& chart, const std::string& file) {
        folder.write(file, drawChart(chart, folder.pathOf(file)));
        figures.push_back({file, chart.title});
    };
    draw(profilesChart(r.design, r.unit), "profiles.svg");
    draw(mappingChart(r.design, r.unit), "mapping.svg");
    draw(apertureChart(r.design, r.unit), "aperture.svg");
    // The same summary text goes to summary.txt and to the screen.
    const std::string text = summaryText(r);
    folder.write("summary.txt", text);
    folder.write("summary.csv", summary);
    folder.write("index.html", indexHtml(r, summary, figures));
    support::Screen(out, err, "biflect-shape")
        .write("biflect-shape: " + text + "Written to " + folder.path() +
               ": summary.txt, summary.csv, profiles.csv, sub.tic, main.tic, 3 figures, "
               "index.html\n");
    return 0;
}

}  // namespace

int runShape(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // support::answer handles help, version and option errors and returns their status; an empty
    // result lets the run go ahead.
    const Options options = parseOptions(args);
    if (const std::optional<int> status =
            support::answer(options.request, options.error,
                            {"biflect-shape", usageLine, std::string(usageLine) + "\n" + help,
                             versionLine("biflect-shape")},
                            out, err))
        return *status;
    try {
        // Each thrown kind is caught here and becomes one line on err, prefixed with the program
        // name.
        return run(options, out, err);
    } catch (const Usage& usage) {
        return support::refuseCommandLine(err, usageLine, "biflect-shape", usage.message);
    } catch (const FileError& refusal) {
        err << "biflect-shape: " << refusal.message << "\n";
        // A file that cannot be used returns support::usageStatus, with no usage line.
        return support::usageStatus;
    } catch (const Failure& failure) {
        err << "biflect-shape: " << failure.message << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << "biflect-shape: out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        err << "biflect-shape: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace biflect::tools::shape
