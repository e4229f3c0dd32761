#include "illumination/feed_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "numeric/angles.h"

namespace biflect {
namespace {

using Complex = std::complex<double>;
constexpr double oneDegree = piDouble / 180;

// The field the fixtures are written from: a feed of E-plane voltage cos(theta/2)^qE and
// H-plane voltage cos(theta/2)^qH, its phase centre `d` wavelengths in front of the origin
// (the phase 2 pi d cos(theta)), polarised along x (E_theta = E cos phi, E_phi = -H sin phi)
// or along y (the same turned by 90 degrees: E_theta = E sin phi, E_phi = H cos phi).
struct Model {
    double qE = 10, qH = 14, d = 0.7;
    bool alongY = false;
    bool physics = false;  // the field written in exp(-i omega t): the conjugate
    double e(double theta) const { return std::pow(std::cos(theta * oneDegree / 2), qE); }
    double h(double theta) const { return std::pow(std::cos(theta * oneDegree / 2), qH); }
    // The true spherical components at (theta, phi), degrees, theta from 0 to 180.
    void field(double theta, double phi, Complex& eTheta, Complex& ePhi) const {
        const Complex phase = std::polar(1.0, 2 * piDouble * d * std::cos(theta * oneDegree));
        const double c = std::cos(phi * oneDegree), s = std::sin(phi * oneDegree);
        eTheta = e(theta) * (alongY ? s : c) * phase;
        ePhi = h(theta) * (alongY ? c : -s) * phase;
        if (physics) eTheta = std::conj(eTheta), ePhi = std::conj(ePhi);
    }
    // Ludwig's third co- and cross-polar parts at the true direction, x co-polar.
    void ludwig3(double theta, double phi, Complex& co, Complex& cross) const {
        Complex t, p;
        field(theta, phi, t, p);
        const double c = std::cos(phi * oneDegree), s = std::sin(phi * oneDegree);
        co = t * c - p * s;
        cross = t * s + p * c;
    }
};

std::string printed(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// A TICRA .cut file of polar cuts at `azimuths`, theta from `start` to 180 in `step`s,
// ICOMP 1 or 3. A negative theta is the direction (-theta, C + 180), whose formal unit
// vectors are the opposite of that direction's own: E_theta and E_phi change sign there;
// Ludwig's third parts, which the direction alone fixes, do not.
std::string ticraCut(const Model& m, int icomp, double start, double step,
                     const std::vector<double>& azimuths) {
    const int count = int(std::lround((180 - start) / step)) + 1;
    std::string text;
    for (double c : azimuths) {
        text += "Field of the model, cut at phi = " + printed("%g", c) + "\n";
        text += printed(" %.10E %.10E", start, step) + printed(" %.0f", count) +
                printed(" %.10E", c) + printed(" %.0f 1 2\n", icomp);
        for (int i = 0; i < count; ++i) {
            const double theta = start + i * step;
            const double t = std::fabs(theta), phi = theta < 0 ? c + 180 : c;
            Complex a, b;
            if (icomp == 3) {
                m.ludwig3(t, phi, a, b);
            } else {
                m.field(t, phi, a, b);
                if (theta < 0) a = -a, b = -b;
            }
            text += printed(" %.10E %.10E", a.real(), a.imag()) +
                    printed(" %.10E %.10E\n", b.real(), b.imag());
        }
    }
    return text;
}

// A CST far-field export over theta 0 to 180 in `step`s and phi 0 to 360 (both ends) in
// `phiStep`s: in dBi (6 dB above the field's level) and degrees, or as a field in V/m and
// radians.
std::string cstExport(const Model& m, double step, bool field, double phiStep = 90) {
    std::string text =
        field ? "Theta [rad]  Phi   [rad]  Abs(Theta)[V/m ]  Phase(Theta)[rad]  Abs(Phi  )[V/m "
                "]  Phase(Phi  )[rad]  Ax.Ratio[dB    ]\n"
              : "Theta [deg.]  Phi   [deg.]  Abs(Dir.)[dBi   ]   Abs(Theta)[dBi   ]  "
                "Phase(Theta)[deg.]  Abs(Phi  )[dBi   ]  Phase(Phi  )[deg.]  Ax.Ratio[dB    ]\n";
    text += std::string(120, '-') + "\n";
    const int n = int(std::lround(180 / step)), azimuths = int(std::lround(360 / phiStep));
    for (int j = 0; j <= azimuths; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double theta = i * step, phi = j * phiStep;
            Complex t, p;
            m.field(theta, phi, t, p);
            auto level = [](Complex v) {
                return std::abs(v) > 0 ? 20 * std::log10(std::abs(v)) + 6 : -1e30;
            };
            if (field)
                text += printed("%.12e %.12e ", theta * oneDegree, phi * oneDegree) +
                        printed("%.12e %.12e ", std::abs(t), std::arg(t)) +
                        printed("%.12e %.12e 40\n", std::abs(p), std::arg(p));
            else
                text += printed("%10.3f %10.3f 0 ", theta, phi) +
                        printed("%.12e %.12e ", level(t), std::arg(t) / oneDegree) +
                        printed("%.12e %.12e 40\n", level(p), std::arg(p) / oneDegree);
        }
    }
    return text;
}

// A FEKO .ffe far field: for each (GHz, model) a block of '#' lines, the quoted column
// header and rows over theta 0 to 180 in `step`s and phi 0 to 360 in 90-degree steps.
std::string fekoFarField(const std::vector<std::pair<double, Model>>& blocks, double step) {
    std::string text = "##File Type: Far field\n##File Format: 8\n##Source: fixture\n";
    const int n = int(std::lround(180 / step));
    constexpr int azimuths = 4;
    for (const auto& [ghz, m] : blocks) {
        text += "#Request Name: FarField1\n" + printed("#Frequency:   %.8E\n", ghz * 1e9) +
                "#Coordinate System: Spherical\n" +
                printed("#No. of Theta Samples: %.0f\n#No. of Phi Samples: %.0f\n", n + 1,
                        azimuths + 1) +
                "#Result Type: Gain\n#No. of Header Lines: 1\n"
                "#                 \"Theta\"            \"Phi\"              \"Re(Etheta)\"   "
                "    \"Im(Etheta)\"       \"Re(Ephi)\"         \"Im(Ephi)\"         "
                "\"Gain(Theta)\"      \"Gain(Phi)\"        \"Gain(Total)\"\n";
        for (int j = 0; j <= azimuths; ++j) {
            for (int i = 0; i <= n; ++i) {
                Complex t, p;
                m.field(i * step, j * 90.0, t, p);
                text += printed("   %.8E   %.8E", i * step, j * 90.0) +
                        printed("   %.14E   %.14E", t.real(), t.imag()) +
                        printed("   %.14E   %.14E   0   0   0\n", p.real(), p.imag());
            }
        }
    }
    return text;
}

// The table read holds the model's planes at every row: levels relative to the axis,
// phases relative to the axis's.
void expectModel(const Model& m, const FeedFileResult& r, int rows, const std::string& what) {
    ASSERT_TRUE(r.ok()) << what << ": line " << r.line << ": " << r.error;
    const FeedPatternTable& t = *r.table;
    ASSERT_EQ(rows, t.rows) << what;
    auto level = [](double v) { return std::max(-300.0, 20 * std::log10(v)); };
    double worstDb = 0, worstPhase = 0;
    for (int i = 0; i < t.rows; ++i) {
        const double theta = t.angle[i] / oneDegree;
        const double phase = 2 * piDouble * m.d * (std::cos(t.angle[i]) - 1);
        worstDb = std::max({worstDb, std::fabs(t.eDb[i] - level(m.e(theta))),
                            std::fabs(t.hDb[i] - level(m.h(theta)))});
        worstPhase = std::max({worstPhase, std::fabs(t.ePhase[i] - t.ePhase[0] - phase),
                               std::fabs(t.hPhase[i] - t.hPhase[0] - phase)});
    }
    EXPECT_LT(worstDb, 1e-6) << what;
    EXPECT_LT(worstPhase, 1e-6) << what;
    EXPECT_NEAR(t.ePhase[0], t.hPhase[0], 1e-9) << what << ": one field on the axis";
}

TEST(FeedFormats, EachFormatGivesTheClosedFormsPlanes) {
    Model x, y;
    y.alongY = true;
    y.d = -0.4;
    const struct {
        const char* name;
        Model model;
        std::string text;
        FeedFormat format;
        int rows;
    } cases[] = {
        {".cut ICOMP 1 from 0", x, ticraCut(x, 1, 0, 1, {0, 90}), FeedFormat::TicraCut, 181},
        // the cut at 45 degrees is skipped; each cut holds both halves of its plane
        {".cut ICOMP 1 from -180", x, ticraCut(x, 1, -180, 0.5, {0, 45, 90}), FeedFormat::TicraCut,
         361},
        {".cut ICOMP 3 from -180", x, ticraCut(x, 3, -180, 2, {90, 0}), FeedFormat::TicraCut, 91},
        // a cut at 180 from -180 repeats the one at 0: the same field, taken once
        {".cut ICOMP 1 from -180, 0 to 180", x, ticraCut(x, 1, -180, 2, {0, 90, 180}),
         FeedFormat::TicraCut, 91},
        {".cut ICOMP 1, y-polarised", y, ticraCut(y, 1, -180, 1, {0, 90}), FeedFormat::TicraCut,
         181},
        {".cut ICOMP 3, y-polarised", y, ticraCut(y, 3, 0, 1, {0, 90}), FeedFormat::TicraCut, 181},
        {"CST in dBi and degrees", x, cstExport(x, 5, false, 45), FeedFormat::CstFarField, 37},
        {"CST in V/m and radians, y-polarised", y, cstExport(y, 7.5, true), FeedFormat::CstFarField,
         25},
        {"FEKO", x, fekoFarField({{10, x}}, 2.5), FeedFormat::FekoFarField, 73},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format, recogniseFeedFormat(c.text)) << c.name;
        const FeedFileResult r = parseFeedFile(c.text);
        EXPECT_EQ(c.format, r.format) << c.name;
        expectModel(c.model, r, c.rows, c.name);
    }
    // the program's own table is still its own; CR LF ends and a byte-order mark change
    // nothing
    EXPECT_EQ(FeedFormat::Table, recogniseFeedFormat("# angle E H\n0 0 0\n90 -30 -30\n"));
    std::string windows = "\xEF\xBB\xBF";
    for (char ch : ticraCut(x, 1, 0, 1, {0, 90}))
        windows += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    expectModel(x, parseFeedFile(windows), 181, ".cut with CR LF");
}

// Both halves of a plane are its mean: a pattern whose halves differ (a feed tilted in the
// E-plane) has the mean of the two halves' fields, phases included.
TEST(FeedFormats, BothHalvesOfAPlaneGiveTheirMean) {
    std::string text;
    for (double c : {0.0, 90.0}) {
        text += "cut\n-2 1 5 " + printed("%g", c) + " 3 1 2\n";
        for (int i = 0; i < 5; ++i) {
            const double theta = -2 + i;
            // the E-plane's half at negative theta twice the other's, with a phase
            const Complex co = c == 0 && theta < 0 ? std::polar(2.0, 0.3) : Complex(1, 0);
            text += printed("%.10E %.10E 0 0\n", co.real(), co.imag());
        }
    }
    const FeedFileResult r = parseFeedFile(text);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(3, r.table->rows);
    const Complex mean = 0.5 * (std::polar(2.0, 0.3) + 1.0);
    EXPECT_NEAR(20 * std::log10(std::abs(mean)), r.table->eDb[2] - r.table->eDb[0], 1e-9);
    EXPECT_NEAR(std::arg(mean), r.table->ePhase[2], 1e-9);
    EXPECT_NEAR(0, r.table->hDb[2] - r.table->hDb[0], 1e-9);
}

// A pattern written about an origin its phase centre lies in front of: the fit finds the
// displacement within a hundredth of a wavelength, over the typical subreflector's 32.2
// degrees, through each format; a pattern about its phase centre fits within a thousandth.
TEST(FeedFormats, ThePhaseCentreOfAWrittenPatternIsFound) {
    const double edge = 32.2 * oneDegree;
    for (double d : {0.0, 0.7, -1.3}) {
        Model m;
        m.d = d;
        const struct {
            const char* name;
            std::string text;
        } files[] = {
            {".cut", ticraCut(m, 1, -180, 1, {0, 90})},
            {"CST", cstExport(m, 2.5, false)},
            {"FEKO", fekoFarField({{10, m}}, 2)},
        };
        for (const auto& f : files) {
            const FeedFileResult r = parseFeedFile(f.text);
            ASSERT_TRUE(r.ok()) << f.name << ": " << r.error;
            const PhaseCentreFit fit = fitPhaseCentre(TabulatedFeed{r.table, "fixture"}, edge);
            const double tolerance = d == 0 ? 1e-3 : 1e-2;
            EXPECT_NEAR(d, fit.ePlane, tolerance) << f.name << " d " << d;
            EXPECT_NEAR(d, fit.hPlane, tolerance) << f.name << " d " << d;
            EXPECT_NEAR(d, fit.both, tolerance) << f.name << " d " << d;
            // the phases about the point found are flat
            const FeedModel moved = phasesAbout(TabulatedFeed{r.table, "fixture"}, fit.both);
            EXPECT_NEAR(0, fitPhaseCentre(moved, edge).both, 1e-3) << f.name << " d " << d;
        }
    }
}

// A pattern written in exp(-i omega t), its phases the conjugate's: read as such it fits
// the phase centre the field has, read as exp(+j omega t) the opposite; the feed's name
// says the convention it was read in.
TEST(FeedFormats, PhasesInTheOtherConventionAreConjugated) {
    const double edge = 32.2 * oneDegree;
    Model m;
    m.d = 0.7;
    m.physics = true;
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {".cut", ticraCut(m, 3, 0, 2, {0, 90})},
        {"CST", cstExport(m, 2.5, true)},
        {"FEKO", fekoFarField({{10, m}}, 2)},
    };
    for (const auto& f : files) {
        for (const bool physics : {true, false}) {
            FeedReading reading;
            reading.physicsConvention = physics;
            const FeedFileResult r = parseFeedFile(f.text, reading);
            ASSERT_TRUE(r.ok()) << f.name << ": " << r.error;
            const TabulatedFeed feed{r.table, "horn"};
            EXPECT_NEAR(physics ? m.d : -m.d, fitPhaseCentre(feed, edge).both, 1e-2) << f.name;
            EXPECT_EQ(physics ? "tabulated horn (phases exp(-iwt), conjugated)"
                              : "tabulated horn (phases exp(+jwt))",
                      feedName(feed))
                << f.name;
        }
    }
}

// Several frequencies in one .ffe file: the one asked for, each with its own pattern; the
// file's frequency is the result's.
TEST(FeedFormats, AFekoFileOfSeveralFrequenciesGivesTheOneAskedFor) {
    Model at10, at12;
    at12.d = 1.5;
    at12.qE = 20;
    const std::string text = fekoFarField({{10, at10}, {12, at12}}, 5);
    const FeedFileResult r = parseFeedFile(text, {12, "--feed-frequency"});
    expectModel(at12, r, 37, "12 GHz");
    EXPECT_EQ(12, r.frequencyGhz);
    const FeedFileResult none = parseFeedFile(text);
    EXPECT_EQ(0, none.line);
    EXPECT_EQ("patterns at 2 frequencies, 10 and 12 GHz: --feed-frequency chooses one", none.error);
    EXPECT_EQ("no pattern at 11 GHz: the file's are at 10 and 12 GHz",
              parseFeedFile(text, {11, "frequency_ghz"}).error);
    const std::string one = fekoFarField({{10, at10}}, 5);
    EXPECT_EQ(10, parseFeedFile(one).frequencyGhz);
    EXPECT_EQ("no pattern at 12 GHz: the file's is at 10 GHz", parseFeedFile(one, {12}).error);
    // a file that does not give its frequency has the one the caller gives
    EXPECT_EQ(9, parseFeedFile(ticraCut(at10, 1, 0, 1, {0, 90}), {9}).frequencyGhz);
}

TEST(FeedFormats, RefusesWithTheLineAndWhatIsWrong) {
    const std::string cutHeader = "cut\n0 10 3 0 1 1 2\n";
    const std::string row = "1 0 0 0\n";
    const std::string plane90 = "cut\n0 10 3 90 1 1 2\n0 0 -1 0\n0 0 -1 0\n0 0 -1 0\n";
    const std::string cstHeader =
        "Theta [deg.] Phi [deg.] Abs(Theta)[dBi] Phase(Theta)[deg.] Abs(Phi)[dBi] "
        "Phase(Phi)[deg.]\n-----\n";
    const std::string fekoHeader =
        "#Frequency: 1E10\n#\"Theta\" \"Phi\" \"Re(Etheta)\" "
        "\"Im(Etheta)\" \"Re(Ephi)\" \"Im(Ephi)\"\n";
    const std::function<FeedFileResult(std::string_view)> ticra = parseTicraCut,
                                                          cst = parseCstFarField;
    const std::function<FeedFileResult(std::string_view)> feko = [](std::string_view t) {
        return parseFekoFarField(t);
    };
    const struct {
        std::function<FeedFileResult(std::string_view)> parse;
        std::string text;
        int line;
        const char* error;
    } cases[] = {
        {ticra, "cut\n0 10 3 0 1 1\n", 2,
         "'0 10 3 0 1 1' is not the line V_INI V_INC V_NUM C ICOMP ICUT NCOMP"},
        {ticra, "cut\n0 10 x 0 1 1 2\n", 2, "V_NUM 'x' is not a number"},
        {ticra, "cut\n0 10 2.5 0 1 1 2\n", 2, "V_NUM 2.5 is not a whole number"},
        {ticra, "cut\n0 10 0 0 1 1 2\n", 2, "V_NUM 0 is not from 1 to 1000000"},
        {ticra, "cut\n0 10 3 0 2 1 2\n", 2,
         "ICOMP 2 (circular components): only 1 (E_theta, E_phi) and 3 (Ludwig's third co- "
         "and cross-polar) are read"},
        {ticra, "cut\n0 10 3 0 1 2 2\n", 2,
         "ICUT 2 (a conical cut): only polar cuts (ICUT 1) are read"},
        {ticra, "cut\n0 10 3 0 1 1 4\n", 2, "NCOMP 4 is not 2 or 3"},
        {ticra, "cut\n0 -10 3 0 1 1 2\n", 2, "V_INC -10 is not above 0"},
        {ticra, cutHeader + row + "1 0 0\n", 4, "3 numbers where NCOMP 2 needs 4"},
        {ticra, cutHeader + row + "1 0 nan 0\n", 4, "component 'nan' is not a finite number"},
        {ticra, cutHeader + row, 3, "the file ends after 1 of the cut's 3 rows"},
        {ticra, "cut\n", 1,
         "the file ends after a cut's text line, before its line V_INI V_INC V_NUM C ICOMP "
         "ICUT NCOMP"},
        {ticra, "cut\n170 10 3 0 1 1 2\n" + row + row + row, 5, "theta 190 is beyond 180 in size"},
        {ticra, cutHeader + row + row + row, 0, "no samples in the H-plane (azimuth 90)"},
        {ticra, cutHeader + row + row + row + cutHeader + "1.01 0 0 0\n" + row + row + plane90, 8,
         "theta 0 at azimuth 0 given twice with different fields, first on line 3"},
        {ticra, "cut\n10 10 2 0 1 1 2\n" + row + row, 0,
         "no sample on the axis (theta 0) in the principal planes"},
        {ticra, cutHeader + row + row + row + "cut\n0 5 3 90 1 1 2\n0 0 -1 0\n0 0 -1 0\n0 0 -1 0\n",
         0, "theta 5 is in the H-plane (azimuth 90) but not in the E-plane (azimuth 0)"},
        {ticra,
         cutHeader + row + row + row + "cut\n0 20 2 180 1 1 2\n-1 0 0 0\n-1 0 0 0\n" + plane90, 0,
         "theta 10 of the E-plane (azimuth 0) has no sample at azimuth 180, its other half"},
        {ticra, "cut\n0 10 3 0 1 1 2\n0 0 0 0\n" + row + row + plane90, 0,
         "the field on the axis is zero"},
        {ticra, "cut\n0 10 3 0 3 1 2\n1 0 0.5 0\n" + row + row + plane90, 0,
         "the field on the axis is polarised neither along x nor along y: its weaker part only "
         "6.0 dB below the stronger"},
        {ticra, "", 0, "no cuts"},
        {cst, "Theta [deg.] Phi [deg.] Abs(Theta)[dBi] Phase(Theta)[deg.] Abs(Phi)[dBi]\n---\n", 1,
         "no column Phase(Phi) in the header"},
        {cst, "Theta [deg.] Phi\n---\n", 1, "the header's column 'Phi' has no unit in brackets"},
        {cst,
         "Theta [grad] Phi [deg.] Abs(Theta)[dBi] Phase(Theta)[deg.] Abs(Phi)[dBi] "
         "Phase(Phi)[deg.]\n",
         1, "the unit [grad] of Theta is not deg. or rad"},
        {cst,
         "Theta [deg.] Phi [deg.] Abs(Theta)[W/sr] Phase(Theta)[deg.] Abs(Phi)[dBi] "
         "Phase(Phi)[deg.]\n",
         1, "the unit [W/sr] of Abs(Theta) is neither a level in dB nor a field (V/m, V)"},
        {cst,
         "Theta [deg.] Phi [deg.] Abs(Theta)[dBi] Phase(Theta)[deg.] Abs(Phi)[dBi] "
         "Phase(Phi)[deg.]\n0 0 0 0 0 0\n",
         2, "no rule of dashes under the header"},
        {cst, cstHeader + "0 0 0 0 0\n", 3, "5 values where the header names 6 columns"},
        {cst, cstHeader + "0 0 x 0 0 0\n", 3, "Abs(Theta) 'x' is not a number"},
        {cst, cstHeader + "0 0 2000 0 0 0\n", 3, "Abs(Theta) 2000 dB is beyond 1000"},
        {cst, cstHeader + "-181 0 0 0 0 0\n", 3, "theta -181 is beyond 180 in size"},
        {cst, cstHeader, 0, "no rows"},
        {feko,
         "#Frequency: 1E10\n#\"Theta\" \"Phi\" \"Re(Etheta)\" \"Im(Etheta)\" \"Re(Ephi)\"\n0 0 1 0 "
         "0\n",
         2, "no column \"Im(Ephi)\" in the column header"},
        {feko, fekoHeader + "0 0 1 0\n", 3, "4 values where the column header names 6"},
        {feko,
         "#Frequency: 1E10\n#No. of Theta Samples: 2\n#No. of Phi Samples: 2\n" +
             fekoHeader.substr(17) + "0 0 1 0 0 0\n0 90 1 0 0 0\n90 0 1 0 0 0\n",
         1, "3 rows where 2 theta by 2 phi samples make 4"},
        {feko, "#Frequency: 1E10\n0 0 1 0 0 0\n", 2, "a row before any column header"},
        {feko, "#Frequency: ten\n", 1, "frequency 'ten' is not a number"},
        {feko, "#No. of Theta Samples: 2.5\n", 1,
         "the number of samples 2.5 is not a whole number from 1 to 1000000"},
        {feko, fekoHeader + "0 0 1 0 0 0\n0 0 1 0 0.5 0\n", 4,
         "theta 0 at azimuth 0 given twice with different fields, first on line 3"},
    };
    for (const auto& c : cases) {
        const FeedFileResult r = c.parse(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(c.line, r.line) << c.text;
        EXPECT_EQ(c.error, r.error) << c.text;
    }
}

// A field format may be larger than the program's table, which keeps its own bound; both
// bounds as given (the programs' 64 MiB and 4 MiB, here 64 KiB and 4 KiB).
TEST(FeedFormats, BoundsTheFileBySize) {
    const std::size_t most = 64 << 10, table = 4 << 10;
    const std::string padding(table, ' ');
    const std::string path = testing::TempDir() + "feed_formats_test.cut";
    std::ofstream(path, std::ios::binary)
        << ticraCut(Model{}, 1, 0, 10, {0, 90}) << padding << "\n";
    const FeedFileResult cut = readFeedFile(path, {}, most, table);
    EXPECT_TRUE(cut.ok()) << cut.error;
    EXPECT_EQ(FeedFormat::TicraCut, cut.format);
    std::ofstream(path, std::ios::binary) << "0 0 0\n90 -3 -3\n" << padding << "\n";
    EXPECT_EQ("larger than 4 KiB", readFeedFile(path, {}, most, table).error);
    std::ofstream(path, std::ios::binary)
        << ticraCut(Model{}, 1, 0, 10, {0, 90}) << std::string(most, ' ') << "\n";
    EXPECT_EQ("larger than 64 KiB", readFeedFile(path, {}, most, table).error);
    std::remove(path.c_str());
    EXPECT_EQ("No such file or directory", readFeedFile(path).error);
}

}  // namespace
}  // namespace biflect
