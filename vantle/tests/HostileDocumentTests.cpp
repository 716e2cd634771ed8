/*
 * Runs the shared hostile-document checks against Vantle's processor, its XML reader and its
 * number reader. VantleDocuments is the adapter that the HostileDocuments templates take as a type
 * parameter. It names the processor, supplies a profile, moves a processor off its defaults, and
 * reads back, observes and compares state so a rejected document can be checked against what came
 * before. Each test hands one concern to the shared checks: states, nesting depth, patch files or
 * number text.
 */
#include "VantleDocumentTestSupport.h"
#include "HostileDocuments.h"
#include "NumberTextCases.h"
#include "VantleNumberText.h"
#include "VantleXmlReader.h"

#include <gtest/gtest.h>

// Documents that hung, over-read, overflowed or lost a parameter (testing/HostileDocuments.h),
// read by Vantle: a state entry without a number gives its parameter the default, one beyond
// any float leaves it as it was.
namespace
{
struct VantleDocuments
{
    using Processor = VantleProcessor;
    using Rule = HostileDocuments::Rule;

    static HostileDocuments::Profile profile()
    {
        // The profile fields are given by position, so their order must follow
        // HostileDocuments::Profile's own order.
        return { "Vantle", "Vantle", "programName", { "program" }, "cutoff", "volume", "cutoff",
                 { "7", "4", "8", "3" }, { "0.25", "0.5" },
                 Rule::takesItsDefault, Rule::keepsItsValue, Rule::keepsItsValue };
    }

    // The id list is built from kParameterTable itself, so a row added to the table is covered
    // without an edit here.
    static std::vector<const char*> ids() { return HostileDocuments::idsOf (kParameterTable); }

    // Moved off its defaults: program 3 renamed, cutoff at 2.5, trim 0.5.
    static void prepare (VantleProcessor& p)
    {
        p.setCurrentProgram (3);
        p.changeProgramName (3, "Kept");
        setPlain (p, HostileDocuments::rowOf (kParameterTable, "cutoff"), 2.5f);
        // trim is set on the member directly rather than through a parameter row.
        p.trim = 0.5f;
    }

    // Both lookups go through rowOf, so an id must name a row of kParameterTable.
    static float value (VantleProcessor& p, const std::string& id) { return plain (p, HostileDocuments::rowOf (kParameterTable, id)); }
    static float defaultValue (const std::string& id) { return kParameterTable[(size_t) HostileDocuments::rowOf (kParameterTable, id)].defaultValue; }
    static Observed observe (VantleProcessor& p) { return Observed (p); }
    // A fresh Observed is taken and compared with the one recorded before the document was read,
    // which needs Observed to support ==.
    static void expectUnchanged (VantleProcessor& p, const Observed& before, const std::string& what) { EXPECT_TRUE (Observed (p) == before) << what; }
    static void expectSane (VantleProcessor& p) { ::expectSane (p); }

    static const char* patchExtension() { return ".vantlepatch"; }
    static std::vector<HostileDocuments::PatchForm<VantleProcessor>> patchForms()
    {
        // There is one patch form, named "patch", and its second field is left null. The loader
        // returns whatever loadPatchFile reports.
        return { { "patch", nullptr, [] (VantleProcessor& p, const juce::File& file) { return p.loadPatchFile (file); } } };
    }
};
} // namespace

TEST (VantleHostileDocuments, StatesAreReadAtOnceAndRejectedOnesChangeNothing)
{
    HostileDocuments::expectStatesHandled<VantleDocuments>();
}

TEST (VantleHostileDocuments, NestingBeyondTheLimitIsRefused)
{
    // The parser is wrapped in a lambda so the shared check can feed it documents nested to depths
    // around VantleXml::kMaxNesting.
    HostileDocuments::expectNestingLimited ("Vantle", VantleXml::kMaxNesting,
                                            [] (const char* data, size_t size) { return VantleXml::parse (data, size); });
}

TEST (VantleHostileDocuments, PatchFilesAreReadAtOnceWithoutOutsideDocumentTypes)
{
    HostileDocuments::expectPatchFilesHandled<VantleDocuments>();
}

TEST (VantleHostileDocuments, NumbersAreReadWithoutOverflow)
{
    // The reader is passed as a plain function, and the shared number cases are run through it.
    expectNumbersReadAsJuceReadsThemWithoutOverflow (VantleNumberText::read);
}
