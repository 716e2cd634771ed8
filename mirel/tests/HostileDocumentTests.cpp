/*
 * Runs the shared hostile-document checks in HostileDocuments.h against Mirel through the
 * MirelDocuments adapter, which supplies the processor type, parameter ids and defaults, a way to
 * move the processor off its defaults, snapshots for comparison, and the patch and bank loaders.
 * The adapter's static members are the only route the shared checks take into the processor. The
 * remaining tests bound element nesting in MirelXml::parse and check MirelNumberText::read against
 * JUCE's number reading.
 */
#include "MirelDocumentTestSupport.h"
#include "HostileDocuments.h"
#include "MirelNumberText.h"
#include "MirelXmlReader.h"
#include "NumberTextCases.h"

#include <gtest/gtest.h>

// Documents that hung, over-read, overflowed or lost a parameter (testing/HostileDocuments.h),
// read by Mirel: a state entry without a finite number gives its parameter the default, and a
// patch or bank entry beyond any float reads 0.
namespace
{
    // Rows are looked up once by display name; the profile and prepare() use them to index
    // kParameterTable and to set the cutoff directly.
    const int cutoffRow = MirelProcessor::findParameterRow ("Filter 1 Cutoff 1");
    const int volumeRow = MirelProcessor::findParameterRow ("Volume");


    // A patch's program as the one program of a bank; a document type belongs before the bank's root.
    std::string asBank (const std::string& patch)
    {
        // The prolog is everything before the patch root, so an XML declaration stays first. For
        // example, "<?xml ...?><MirelPatch .../>" becomes "<?xml ...?><MirelBank
        // name="B"><MirelPatch .../></MirelBank>".
        const auto prologEnd = patch.find ("<MirelPatch");
        auto text = patch.substr (0, prologEnd) + "<MirelBank name=\"B\">" + patch.substr (prologEnd) + "</MirelBank>";
        // "<!DOCTYPE MirelPatch" is 20 characters, so the replacement swaps exactly that
        // declaration for one naming the bank root.
        const auto doctype = text.find ("<!DOCTYPE MirelPatch");
        if (doctype != std::string::npos)
            text.replace (doctype, 20, "<!DOCTYPE MirelBank");
        return text;
    }

    // Adapter through which the shared hostile-document templates reach Mirel; each member is
    // static because the templates use the type and never make an instance.
    struct MirelDocuments
    {
        using Processor = MirelProcessor;
        using Rule = HostileDocuments::Rule;

        static HostileDocuments::Profile profile()
        {
            return { "Mirel", "MirelPatch", "note", { "program", "bank" },
                     kParameterTable[(size_t) cutoffRow].id, kParameterTable[(size_t) volumeRow].id, kParameterTable[(size_t) cutoffRow].id,
                     { "7", "4", "8", "3" }, { "0.25", "0.5" },
                     Rule::takesItsDefault, Rule::takesItsDefault, Rule::readsZero };
        }

        static std::vector<const char*> ids() { return HostileDocuments::idsOf (kParameterTable); }

        // Moved off its defaults: program 9 selected, cutoff at 2.5, trim 0.5.
        static void prepare (MirelProcessor& p)
        {
            // Moving program, cutoff and trim away from their defaults lets a rejected document
            // that changes nothing be told apart from one that resets the processor.
            p.setCurrentProgram (9);
            p.setParameterByIndex (cutoffRow, 2.5f);
            p.trim = 0.5f;
        }

        // Reads the live raw parameter by the row that matches the id, so the check sees what a
        // load actually stored.
        static float value (MirelProcessor& p, const std::string& id) { return p.rawParameters[(size_t) HostileDocuments::rowOf (kParameterTable, id)]->load(); }
        static float defaultValue (const std::string& id) { return kParameterTable[(size_t) HostileDocuments::rowOf (kParameterTable, id)].defaultValue; }
        static Snapshot observe (MirelProcessor& p) { return Snapshot (p); }
        static void expectUnchanged (MirelProcessor& p, const Snapshot& before, const std::string& what) { EXPECT_TRUE (Snapshot (p) == before) << what; }
        // No further checks are made here; the snapshot comparisons carry the checks.
        static void expectSane (MirelProcessor&) {}

        static const char* patchExtension() { return ".mirelpatch"; }
        static std::vector<HostileDocuments::PatchForm<MirelProcessor>> patchForms()
        {
            // The patch form writes the document as given, while the bank form first wraps it with
            // asBank. The bank loader's error text is dropped, and only its result counts.
            return { { "patch", nullptr, [] (MirelProcessor& p, const juce::File& file) { return p.loadPatchFile (file); } },
                     { "bank", asBank, [] (MirelProcessor& p, const juce::File& file) { juce::String error; return p.loadBankFile (file, error); } } };
        }
    };
}

TEST (MirelHostileDocuments, StatesAreReadAtOnceAndRejectedOnesChangeNothing)
{
    using HostileDocuments::kWithoutNumber;
    // The bank is escaped inside the state's bankData attribute, so its processing instruction and
    // nested patch only appear once the attribute text is decoded and read as a second document.
    const std::string bankWithInstruction = "&lt;MirelBank&gt;&lt;MirelPatch name=&quot;N&quot;&gt;&lt;?a?&gt;b"
                                            "&lt;PARAM id=&quot;%A&quot; value=&quot;1&quot;/&gt;&lt;/MirelPatch&gt;&lt;/MirelBank&gt;";
    HostileDocuments::expectStatesHandled<MirelDocuments> ({
        { "processing instruction in the bank", "<Mirel bank=\"-1\" bankData=\"" + bankWithInstruction + "\"/>", true, 1.0f,
          kWithoutNumber, kWithoutNumber, 1 },
    });
}

TEST (MirelHostileDocuments, PatchAndBankFilesAreReadAtOnceWithoutOutsideDocumentTypes)
{
    HostileDocuments::expectPatchFilesHandled<MirelDocuments>();
}

TEST (MirelHostileDocuments, NestingBeyondTheLimitIsRefusedAndOnlyElementsCount)
{
    HostileDocuments::expectNestingLimited ("Mirel", MirelXml::kMaxNesting, [] (const char* data, size_t size)
                                            { return MirelXml::parse (juce::String::fromUTF8 (data, (int) size)); });

    // Markup in values, comments and CDATA does not count, nor do siblings.
    EXPECT_NE (MirelXml::parse ("<a x=\"&lt;b&gt;&lt;c&gt;\"><!-- <e><f> --><![CDATA[<g><h>]]></a>"), nullptr);
    // A thousand sibling elements under one root stay at depth two, so a limit on depth must not
    // count them.
    std::string siblings = "<?xml version=\"1.0\"?><!DOCTYPE a><a>";
    for (int i = 0; i < 1000; ++i)
        siblings += "<a></a>";
    EXPECT_NE (MirelXml::parse (siblings + "</a>"), nullptr);
}

TEST (MirelHostileDocuments, NumbersAreReadWithoutOverflow)
{
    // The shared number cases compare Mirel's reader with JUCE's reading of the same text,
    // including inputs whose digits would overflow a naive accumulator.
    expectNumbersReadAsJuceReadsThemWithoutOverflow (MirelNumberText::read);
}
