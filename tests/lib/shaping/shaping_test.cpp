// The shaped pair against the worked example, the classical pair's closed forms
// and the geometry each row must obey, checked here by its own arithmetic.
#include "shaping/shaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "illumination/feed_model.h"
#include "pattern/directivity.h"

namespace biflect::shaping {
namespace {

constexpr double pi = 3.14159265358979323846;

ShapingInput workedExample() {
    ShapingInput in;
    in.diameter = 100;
    in.subDiameter = 10;
    in.subAngle = 30;
    in.focalRatio = 0.3;
    in.form = Form::Cassegrain;
    in.feed = CosQFeed{60, -10};
    in.law = UniformLaw{};
    in.rho0 = 5;
    return in;
}

// The worked example of the issue: D 100 in, Ds 10, 30 degrees, cos^Q 60 deg at -10 dB,
// uniform law, rho0 5, F/D 0.3, Cassegrain, 10 GHz; the digits as the issue prints them.
TEST(Shaping, WorkedExample) {
    const ShapedDesign d = shapeDesign(workedExample());
    ASSERT_TRUE(d.ok()) << d.refusal;
    EXPECT_NEAR(55.339746, d.table.pathConstant, 5e-7);
    EXPECT_NEAR(6.66463, d.subVertexZ, 5e-6);
    EXPECT_NEAR(5, d.innerRho, 1e-9);
    EXPECT_NEAR(-20.77936, d.innerZ, 5e-6);
    EXPECT_NEAR(0.90670, d.shaped.spillover, 5e-6);
    EXPECT_NEAR(0.99000, d.shaped.illumination, 5e-6);
    EXPECT_NEAR(0.89763, d.shaped.aperture(), 5e-6);
    EXPECT_NEAR(0.78024, d.classicalEfficiencies.aperture(), 5e-6);
    const double lambda = wavelengthInDouble(10, 1);
    const double shaped = directivityDbi(d.shaped.aperture(), 100, lambda);
    const double classical = directivityDbi(d.classicalEfficiencies.aperture(), 100, lambda);
    EXPECT_NEAR(48.034, shaped, 5e-4);
    EXPECT_NEAR(47.426, classical, 5e-4);
    EXPECT_NEAR(0.61, shaped - classical, 5e-3);
    // the exported tables trace back to a path error below 1e-9 of D
    const Verification v = verifyDesign(d, d.table);
    EXPECT_TRUE(v.failure.empty()) << v.failure;
    EXPECT_EQ(400, v.rays);
    EXPECT_LT(v.pathError, 1e-9 * 100);
    EXPECT_LT(v.densityError, 1e-5);
}

// Every row of a design obeys the equations, checked from its numbers alone: the path C,
// the reflection law at both surfaces from the table's slopes, and the energy balance
// with the law's power integrated here by Simpson's rule.
void expectRowsObeyTheEquations(const ShapedDesign& d, const std::string& name) {
    const ShapingInput& in = d.input;
    const double rim = in.diameter / 2, edge = in.subAngle * pi / 180;
    // the integral of field^2 u du from 0 to x, by Simpson's rule on each piece between a
    // table's rows, where its field is smooth
    std::vector<double> breaks = {0};
    if (const auto* t = std::get_if<TabulatedLaw>(&in.law))
        breaks.insert(breaks.end(), t->radius.begin() + 1, t->radius.end() - 1);
    auto lawPowerHere = [&](double x) {
        const int n = 400;
        double sum = 0;
        for (std::size_t k = 0; k < breaks.size() && breaks[k] < x; ++k) {
            const double a = breaks[k], b = k + 1 < breaks.size() ? std::min(x, breaks[k + 1]) : x;
            double piece = 0;
            for (int i = 0; i <= n; ++i) {
                const double u = a + (b - a) * i / n, f = lawField(in.law, u);
                piece += (i == 0 || i == n ? 1 : i % 2 ? 4 : 2) * f * f * u;
            }
            sum += piece * (b - a) / n / 3;
        }
        return sum;
    };
    const double inner = lawPowerHere(in.rho0 / rim), whole = lawPowerHere(1);
    double worstPath = 0, worstSub = 0, worstMain = 0, worstShare = 0;
    // every fifth row, and the edge: the rows' own arithmetic is the same for each
    const std::size_t n = d.table.rows.size();
    for (std::size_t k = 0; k < n; k += k + 5 < n ? 5 : std::max<std::size_t>(1, n - 1 - k)) {
        const ProfileRow& r = d.table.rows[k];
        const double sx = r.subX, sz = r.subZ, mx = r.mainRho, mz = r.mainZ;
        const double rs = std::hypot(sx, sz), ds = std::hypot(mx - sx, mz - sz);
        worstPath = std::max(worstPath, std::fabs(rs + ds - mz - d.table.pathConstant));
        // reflection: the unit normal bisects the reversed incident and the reflected ray
        auto bisects = [](double ix, double iz, double ox, double oz, double slope) {
            const double bx = ox - ix, bz = oz - iz;                 // along the normal
            return std::fabs(bx + slope * bz) / std::hypot(bx, bz);  // against (-slope, 1)
        };
        if (rs > 0)
            worstSub = std::max(
                worstSub, bisects(sx / rs, sz / rs, (mx - sx) / ds, (mz - sz) / ds, r.subSlope));
        worstMain = std::max(worstMain, bisects((mx - sx) / ds, (mz - sz) / ds, 0, 1, r.mainSlope));
        const double theta = r.angle * pi / 180;
        const double feed = powerWithin(in.feed, theta) / powerWithin(in.feed, edge);
        const double law = (lawPowerHere(r.mainRho / rim) - inner) / (whole - inner);
        worstShare = std::max(worstShare, std::fabs(feed - law));
    }
    EXPECT_LT(worstPath, 1e-10 * in.diameter) << name;
    EXPECT_LT(worstSub, 1e-9) << name;
    EXPECT_LT(worstMain, 1e-9) << name;
    EXPECT_LT(worstShare, 1e-8) << name;
}

// A tabulated feed: cos^Q of 60 degrees at -10 dB in its E-plane, 10 % wider in its
// H-plane, in 0.5-degree rows to 90 degrees.
TabulatedFeed tabulatedFeed() {
    auto table = std::make_shared<FeedPatternTable>();
    const double q = feedExponent(60, -10);
    table->rows = 181;
    for (int i = 0; i < table->rows; ++i) {
        const double psi = i * 0.5 * pi / 180;
        table->angle[i] = psi;
        table->eDb[i] = 20 * q * std::log10(std::cos(psi / 2));
        table->hDb[i] = 1.1 * table->eDb[i];
    }
    completeFeedPattern(*table);
    return TabulatedFeed{table, "horn.txt"};
}

TEST(Shaping, EachFormFeedAndLawObeysTheEquations) {
    const struct {
        const char* name;
        Form form;
        FeedModel feed;
        ApertureLaw law;
        double rho0;
    } cases[] = {
        {"worked example", Form::Cassegrain, CosQFeed{60, -10}, UniformLaw{}, 5},
        {"Gregorian", Form::Gregorian, CosQFeed{60, -10}, UniformLaw{}, 5},
        {"smooth vertex", Form::Cassegrain, CosQFeed{60, -10}, UniformLaw{}, 0},
        {"Gaussian, pedestal", Form::Cassegrain, GaussianFeed{-12, 30}, PedestalLaw{-10, 2}, 5},
        {"Gregorian, pedestal", Form::Gregorian, GaussianFeed{-10, 30}, PedestalLaw{-15, 1}, 1},
        {"tabulated feed and law", Form::Cassegrain, tabulatedFeed(),
         TabulatedLaw{{0, 0.4, 0.8, 1}, {0, -1, -4, -8}, "law.txt"}, 5},
    };
    for (const auto& c : cases) {
        ShapingInput in = workedExample();
        in.form = c.form;
        in.feed = c.feed;
        in.law = c.law;
        in.rho0 = c.rho0;
        const ShapedDesign d = shapeDesign(in);
        ASSERT_TRUE(d.ok()) << c.name << ": " << d.refusal;
        expectRowsObeyTheEquations(d, c.name);
        EXPECT_NEAR(c.rho0, d.innerRho, 1e-9) << c.name;
        const Verification v = verifyDesign(d, d.table);
        EXPECT_TRUE(v.failure.empty()) << c.name << ": " << v.failure;
        EXPECT_LT(v.pathError, 1e-9 * in.diameter) << c.name;
    }
}

// The classical mapping rho = 2 f M tan(theta/2) given to the solver returns the
// hyperboloid (ellipsoid) and the paraboloid, each in its closed form, to 1e-10 of D.
TEST(Shaping, ClassicalMappingGivesTheConics) {
    const struct {
        Form form;
        double diameter, subDiameter, subAngle, focalRatio;
    } cases[] = {
        {Form::Cassegrain, 100, 10, 30, 0.3},
        {Form::Gregorian, 100, 10, 30, 0.3},
        {Form::Cassegrain, 4, 0.6, 12, 0.4},
        {Form::Gregorian, 30, 4, 20, 0.5},
    };
    for (const auto& c : cases) {
        ShapingInput in = workedExample();
        in.form = c.form;
        in.diameter = c.diameter;
        in.subDiameter = c.subDiameter;
        in.subAngle = c.subAngle;
        in.focalRatio = c.focalRatio;
        in.rho0 = 0;
        std::string refusal;
        const ClassicalPair pair = classicalPair(in, refusal);
        ASSERT_TRUE(refusal.empty()) << refusal;
        // the pair from its definition: the paraboloid's focus on the line from its rim
        // through the subreflector's edge
        const double f = c.focalRatio * c.diameter, rim = c.diameter / 2;
        const double edgeZ = c.subDiameter / 2 / std::tan(c.subAngle * pi / 180);
        EXPECT_NEAR(rim, pair.mapping(c.subAngle * pi / 180), 1e-12 * c.diameter);
        const ProfileTable t = synthesise(
            in, [&](double theta) { return pair.mapping(theta); }, refusal);
        ASSERT_TRUE(refusal.empty()) << refusal;
        double worstSub = 0, worstMain = 0;
        for (const ProfileRow& r : t.rows) {
            const double theta = r.angle * pi / 180;
            worstSub =
                std::max(worstSub, std::fabs(std::hypot(r.subX, r.subZ) - pair.subDistance(theta)));
            const double parabola = pair.zFocus - f + r.mainRho * r.mainRho / (4 * f);
            worstMain = std::max(worstMain, std::fabs(r.mainZ - parabola));
        }
        EXPECT_LT(worstSub, 1e-10 * c.diameter) << c.diameter;
        EXPECT_LT(worstMain, 1e-10 * c.diameter) << c.diameter;
        // the edge and the rim are the given ones
        EXPECT_NEAR(edgeZ, t.rows.back().subZ, 1e-12 * c.diameter);
        EXPECT_NEAR(rim, t.rows.back().mainRho, 1e-10 * c.diameter);
    }
}

// Input that makes no pair is refused with the reason.
TEST(Shaping, SingularCasesAreRefused) {
    const struct {
        const char* name;
        void (*change)(ShapingInput&);
        const char* says;
    } cases[] = {
        {"law vanishing at the rim",
         [](ShapingInput& in) {
             in.law = PedestalLaw{-60, 1};
         },
         "give it a pedestal"},
        {"feed short of the edge",
         [](ShapingInput& in) {
             auto t = std::make_shared<FeedPatternTable>();
             t->rows = 3;
             t->angle[1] = 0.2, t->angle[2] = 0.4;  // to 22.9 degrees, short of 30
             completeFeedPattern(*t);
             in.feed = TabulatedFeed{t, "short.txt"};
         },
         "feed radiates nothing beyond"},
        {"feed zero within the edge",
         [](ShapingInput& in) {
             in.feed = GaussianFeed{-100, 1};
         },
         "feed is zero within the subreflector's edge"},
        {"rays that would graze",
         [](ShapingInput& in) {
             in.subAngle = 85;
             in.focalRatio = 0.2;
         },
         "would graze the subreflector"},
        {"subreflector folding back",
         [](ShapingInput& in) {
             in.subAngle = 85;
             in.focalRatio = 0.2;
             in.form = Form::Gregorian;
         },
         "subreflector would fold back on itself"},
        {"subreflector as wide as the main reflector",
         [](ShapingInput& in) { in.subDiameter = 100; }, "subreflector"},
        {"axial ray beyond the rim", [](ShapingInput& in) { in.rho0 = 50; }, "rho0"},
    };
    for (const auto& c : cases) {
        ShapingInput in = workedExample();
        c.change(in);
        const ShapedDesign d = shapeDesign(in);
        EXPECT_NE(std::string::npos, d.refusal.find(c.says)) << c.name << ": " << d.refusal;
    }
}

// Rows close in near the axis only when rho0 is above 0, where the mapping turns within
// about rho0 over its mean slope.
TEST(Shaping, RowAnglesCloseInNearTheAxis) {
    const std::vector<double> even = rowAngles(0.5, 401, 0, 50);
    EXPECT_NEAR(0.5 / 400, even[1], 1e-15);
    EXPECT_NEAR(0.25, even[200], 1e-15);
    const std::vector<double> refined = rowAngles(0.5, 401, 0.05, 50);
    EXPECT_EQ(0, refined.front());
    EXPECT_EQ(0.5, refined.back());
    // the turn lies within 0.05 / (49.95 / 0.5) = 5e-4 rad: twenty rows at least there
    int within = 0;
    for (double t : refined) within += t < 5e-4;
    EXPECT_GE(within, 20);
}

TEST(Shaping, LawPowerInClosedFormAgreesWithIntegration) {
    const ApertureLaw laws[] = {UniformLaw{}, PedestalLaw{-10, 1}, PedestalLaw{-20, 2.5},
                                TabulatedLaw{{0, 0.5, 1}, {0, -3, -12}, "t"}};
    for (const ApertureLaw& law : laws) {
        for (double x : {0.3, 0.77, 1.0}) {
            const int n = 4000;
            double sum = 0;
            for (int i = 0; i <= n; ++i) {
                const double u = x * i / n, f = lawField(law, u);
                sum += (i == 0 || i == n ? 1 : i % 2 ? 4 : 2) * f * f * u;
            }
            EXPECT_NEAR(sum * x / n / 3, lawPower(law, x), 1e-9) << lawName(law) << " " << x;
        }
    }
    EXPECT_NEAR(std::pow(10, -10 / 20.0), lawField(PedestalLaw{-10, 1}, 1), 1e-15);
}

TEST(Shaping, ApertureLawFile) {
    std::string error;
    const TabulatedLaw law = parseApertureLaw("# r dB\r\n0 1\n0.5, -2\r1 -9\n", error);
    EXPECT_EQ("", error);
    ASSERT_EQ(3u, law.radius.size());
    EXPECT_EQ(0, law.fieldDb[0]);  // normalised to its peak
    EXPECT_EQ(-10, law.fieldDb[2]);
    const struct {
        const char* text;
        const char* error;
    } refused[] = {
        {"0 0\n0.5\n1 -3\n", "2: 1 values where a radius fraction and a field in dB are needed"},
        {"0.1 0\n1 -3\n", "1: the first radius fraction is not 0"},
        {"0 0\n0.5 -1\n0.5 -2\n1 -3\n", "3: radius fraction 0.5 is not above the one before it"},
        {"0 0\n1 nan\n", "2: field dB 'nan' is not a finite decimal number"},
        {"0 0\n0.9 -3\n", "the table does not reach the rim, radius fraction 1"},
        {"0 0\n1.5 -3\n", "2: radius fraction 1.5 is beyond 1"},
    };
    for (const auto& c : refused) {
        parseApertureLaw(c.text, error);
        EXPECT_EQ(c.error, error) << c.text;
    }
}

// profiles.csv reads back as the same doubles; rows out of order are refused by line.
TEST(Shaping, ProfilesCsvRoundTrip) {
    ShapingInput in = workedExample();
    in.points = 7;
    in.form = Form::Gregorian;
    const ShapedDesign d = shapeDesign(in);
    ASSERT_TRUE(d.ok()) << d.refusal;
    const std::string text = profilesCsv(d.table, "in");
    EXPECT_EQ(0u, text.find("angle_deg,mapping_rho_in,sub_x_in,sub_z_in,sub_slope,main_rho_in,"
                            "main_z_in,main_slope\n"));
    std::string error;
    const ProfileTable back = parseProfilesCsv(text, error);
    ASSERT_EQ("", error);
    EXPECT_EQ("in", back.unit);
    EXPECT_EQ(Form::Gregorian, back.form);
    EXPECT_NEAR(100, back.diameter, 1e-10);
    EXPECT_NEAR(d.table.pathConstant, back.pathConstant, 1e-12);
    ASSERT_EQ(d.table.rows.size(), back.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i) {
        EXPECT_EQ(d.table.rows[i].subZ, back.rows[i].subZ);
        EXPECT_EQ(d.table.rows[i].mainSlope, back.rows[i].mainSlope);
    }
    const std::string header = text.substr(0, text.find('\n') + 1);
    const struct {
        const char* rows;
        const char* error;
    } refused[] = {
        {"0,5,0,6,0,5,-20,0\n1,6,-1,6,0,4,-20,0\n", "3: main_rho does not increase"},
        {"0,5,0,6,0,5,-20,0\n1,6,-1,6,0,6\n", "3: 6 values where 8 are needed"},
        {"0,5,0,6,0,5,-20,0\n1,6,-1,6,0,6,-20,0x1\n",
         "3: main_slope '0x1' is not a finite decimal number"},
        {"0,5,0,6,0,5,-20,0\n", "fewer than 3 rows"},
    };
    for (const auto& c : refused) {
        parseProfilesCsv(header + c.rows, error);
        EXPECT_EQ(c.error, error) << c.rows;
    }
    parseProfilesCsv(
        "angle_deg,mapping_rho_in,sub_x_cm,sub_z_in,sub_slope,main_rho_in,main_z_in,"
        "main_slope\n",
        error);
    EXPECT_EQ("1: the lengths are in two units, in and cm", error);
}

// The profile files as biflect writes them, from double: E18.10 in the classical
// paraboloid's frame (axial from its vertex toward its focus).
TEST(Shaping, ProfileFileText) {
    ProfileTable t;
    t.diameter = 100;
    t.rows = {{0, 5, 0, 6.664634181, 0, 5, -20.779361363, 0},
              {30, 50, 5, 8.660254038, 0, 50, 0.410254038, 0}};
    ClassicalPair c;
    c.focalLength = 30;
    c.zFocus = 9.576920705;
    c.mainVertexZ = c.zFocus - 30;
    const std::string sub = profileFileText(t, true, c, rimAngleOf(0.3));
    // THMAX: 2 atan(1/1.2) = 79.61 degrees; n (9.5769 - 6.6646)/30; f 9.5769/30
    EXPECT_EQ(
        " Gen. Subr Dia: 100.000 THMAX:  79.61 k: 1.000 n: 0.097 f: 0.319\n"
        "   2   1   1\n"
        "  0.0000000000E+00  0.2708771348E+02\n"
        "  0.5000000000E+01  0.2908333333E+02\n",
        sub);
    const std::string main = profileFileText(t, false, c, rimAngleOf(0.3));
    EXPECT_NE(std::string::npos, main.find("   2   1   0\n  0.5000000000E+01 -0.3562820680E+00\n"));
}

}  // namespace
}  // namespace biflect::shaping
