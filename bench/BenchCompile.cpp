// Compile plus encode per rung as the screen compile does it (on a copy of
// each rung), by program size and by project tag count; and the screen compile.

#include <cstdio>

#include "app/TarvoApp.h"
#include "bench/BenchProject.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderScreen.h"

namespace bench {

namespace {

// Microseconds per rung over the rungs of a screen.
double CompileMicrosPerRung(const CLadderScreen& screen, int runs)
{
    // Each run clones every rung under the screen's number and sets its row owners before
    // compiling, so the screen's own rungs are never changed. The first rung that fails to compile
    // or encode ends the bench through Fail, with the first compile error or else the encode
    // failure text.
    const double seconds = MedianSeconds(runs, [&screen] {
        for (const auto& rung : screen.m_rungs) {
            std::unique_ptr<CRung> copy = rung->Clone(screen.m_nScreenNumber);
            copy->SetRowOwners();
            std::string pseudoCode;
            CCompileErrorList errors;
            std::vector<uint8_t> image;
            std::string failure;
            if (!copy->Compile(pseudoCode, errors) || !copy->EncodeForPlc(image, &failure))
                Fail("rung " + std::to_string(rung->m_nRungNumber) + " does not compile: " +
                     (errors.empty() ? failure : errors.front()->m_strMessage));
        }
    });
    // The median seconds of a run are spread over the rungs. For example, 0.05 s over 1000 rungs
    // gives 50 us.
    return seconds * 1e6 / static_cast<double>(screen.m_rungs.size());
}

std::string CompileRatio(double value, double base)
{
    char text[64];
    // For example, 3.1 us against a base of 2.0 us prints "1.55x the 100-rung figure".
    std::snprintf(text, sizeof text, "%.2fx the 100-rung figure", value / base);
    return text;
}

}  // namespace

void CompileCases(Project& project, std::vector<Row>& rows)
{
    double base = 0;
    // base is set on the 100-rung pass, so 100 must stay first for the later ratios to have a
    // base.
    for (const uint32_t count : {100u, 1000u, 5000u}) {
        project.MakeTags(count, 0);
        const auto screen = project.MakeScreen(count);
        // The 5000-rung case takes 5 runs and the smaller ones 9.
        const double perRung = CompileMicrosPerRung(*screen, count >= 5000 ? 5 : 9);
        if (count == 100)
            base = perRung;
        rows.push_back({"compile+encode per rung, " + std::to_string(count) + " rungs, " +
                            std::to_string(count * kTagsPerRung) + " tags",
                        perRung, "us", count == 100 ? "" : CompileRatio(perRung, base)});
    }
    {
        // This case uses the same 1000 rungs as above but with MakeTags given 30000 as its second
        // argument, labelled as 30000 tags, so the ratio shows the cost of a larger tag set.
        project.MakeTags(1000, 30000);
        const auto screen = project.MakeScreen(1000);
        const double perRung = CompileMicrosPerRung(*screen, 9);
        rows.push_back({"compile+encode per rung, 1000 rungs, 30000 tags", perRung, "us", CompileRatio(perRung, base)});
    }
    {
        project.MakeTags(5000, 0);
        const auto screen = project.MakeScreen(5000);
        // The compiler warning attribute is switched on before the whole-screen compile. The
        // median of 3 runs is reported in milliseconds.
        theApp().m_ladAttributes.bCompilerWarning = true;
        const double seconds = MedianSeconds(3, [&screen] {
            if (!screen->Compile(true, true, false))
                Fail("the screen does not compile");
        });
        rows.push_back({"screen compile, 5000 rungs (with the duplicate-coil check and save)", seconds * 1e3, "ms", ""});
    }
}

}  // namespace bench
