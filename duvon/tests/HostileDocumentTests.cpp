/*
 * Runs the shared hostile-document checks on Duvon through the DuvonDocuments adapter, which tells
 * the harness how to build, disturb, read and compare a DuvonProcessor. The harness feeds each
 * hostile state or patch file to a processor that prepare has moved off its defaults. It then uses
 * expectUnchanged and expectSane to check that a rejected document changed nothing and left sane
 * values. Two further tests bound XML nesting at DuvonXml::kMaxNesting and compare
 * DuvonNumberText::read with the way JUCE reads numbers.
 */
#include "DuvonDocumentTestSupport.h"
#include "DuvonNumberText.h"
#include "DuvonXmlReader.h"
#include "HostileDocuments.h"
#include "NumberTextCases.h"

#include <gtest/gtest.h>

// Documents that hung, over-read, overflowed or lost a parameter (testing/HostileDocuments.h),
// read by Duvon: an entry without a usable number leaves its parameter as it was.
namespace
{
    struct DuvonDocuments
    {
        using Processor = DuvonProcessor;
        using Rule = HostileDocuments::Rule;

        static HostileDocuments::Profile profile()
        {
            // All three rules are keepsItsValue, so the harness expects a parameter whose entry
            // has no usable number to stay where it was rather than fall back to its default.
            return { "Duvon", "Duvon", "programName", { "program" }, "cutoff1", "volume", "cutoff1",
                     { "7", "4", "8", "3" }, { "0.25", "0.5" },
                     Rule::keepsItsValue, Rule::keepsItsValue, Rule::keepsItsValue };
        }

        static std::vector<const char*> ids() { return HostileDocuments::idsOf (kParameterTable); }

        // Moved off its defaults: program 3 renamed, cutoff1 at 2.5, trim 0.5.
        static void prepare (DuvonProcessor& p)
        {
            // The program is chosen first so the rename, the parameter change and the trim all
            // land on program 3; the result differs from a fresh processor in all three.
            p.setCurrentProgram (3);
            p.changeProgramName (3, "Kept");
            auto* cutoff = p.parameters.getParameter ("cutoff1");
            // convertTo0to1 turns the plain 2.5 into the normalised value the host call expects.
            cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (2.5f));
            p.trim = 0.5f;
        }

        // rowOf maps an id to its table row, which also indexes rawParameters; value reads the
        // live atomic for that row, and defaultValue reads the table default for the same row.
        static float value (DuvonProcessor& p, const std::string& id) { return p.rawParameters[(size_t) HostileDocuments::rowOf (kParameterTable, id)]->load(); }
        static float defaultValue (const std::string& id) { return kParameterTable[(size_t) HostileDocuments::rowOf (kParameterTable, id)].defaultValue; }
        static Observed observe (DuvonProcessor& p) { return Observed (p); }
        // Observed captures the processor's whole state, so any difference from before fails the
        // check, labelled with what.
        static void expectUnchanged (DuvonProcessor& p, const Observed& before, const std::string& what) { EXPECT_TRUE (Observed (p) == before) << what; }
        static void expectSane (DuvonProcessor& p) { ::expectSane (p, 0); }

        static const char* patchExtension() { return ".duvon"; }
        static std::vector<HostileDocuments::PatchForm<DuvonProcessor>> patchForms()
        {
            // The single patch form passes the harness's file straight to loadPatchFile and
            // returns its success flag.
            return { { "patch", nullptr, [] (DuvonProcessor& p, const juce::File& file) { return p.loadPatchFile (file); } } };
        }
    };
}

TEST (DuvonHostileDocuments, StatesAreReadAtOnceAndRejectedOnesChangeNothing)
{
    HostileDocuments::expectStatesHandled<DuvonDocuments>();
}

TEST (DuvonHostileDocuments, NestingBeyondTheLimitIsRefused)
{
    // The lambda adapts DuvonXml::parse to the harness's data-and-size signature.
    HostileDocuments::expectNestingLimited ("Duvon", DuvonXml::kMaxNesting,
                                            [] (const char* data, size_t size) { return DuvonXml::parse (data, size); });
}

TEST (DuvonHostileDocuments, PatchFilesAreReadAtOnceWithoutOutsideDocumentTypes)
{
    HostileDocuments::expectPatchFilesHandled<DuvonDocuments>();
}

TEST (DuvonHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (DuvonNumberText::read);
}
