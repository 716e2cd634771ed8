#include "BrossvaneDocumentTestSupport.h"
#include "BrossvaneNumberText.h"
#include "BrossvaneXmlReader.h"
#include "HostileDocuments.h"
#include "NumberTextCases.h"

#include <gtest/gtest.h>

// Documents that hung, over-read, overflowed or lost a parameter (testing/HostileDocuments.h),
// read by Brossvane: a state entry without a number gives its parameter the default, one
// beyond any float leaves it as it was.
namespace
{
struct BrossvaneDocuments
{
    using Processor = BrossvaneProcessor;
    using Rule = HostileDocuments::Rule;

    // Drive runs from 10 to 12, so the tiny number goes to the volume.
    static HostileDocuments::Profile profile()
    {
        return { "Brossvane", "", "note", { "program", "circuit" }, "drive", "volume", "volume",
                 { "10.5", "10.5", "11.5", "11" }, { "0.25", "0.3" },
                 Rule::takesItsDefault, Rule::keepsItsValue, Rule::keepsItsValue, 1.0e-5f };
    }

    static std::vector<const char*> ids() { return HostileDocuments::idsOf (kParameterTable); }

    // Moved off its defaults: program 3 selected, drive at 11.9, trim 0.5.
    static void prepare (BrossvaneProcessor& p)
    {
        p.setCurrentProgram (3);
        setParameter (p, ParamRow::drive, 11.9f);
        p.trim = 0.5f;
    }

    static float value (BrossvaneProcessor& p, const std::string& id) { return ::value (p, HostileDocuments::rowOf (kParameterTable, id)); }
    static float defaultValue (const std::string& id) { return kParameterTable[HostileDocuments::rowOf (kParameterTable, id)].defaultValue; }
    static Snapshot observe (BrossvaneProcessor& p) { return Snapshot (p); }
    static void expectUnchanged (BrossvaneProcessor& p, const Snapshot& before, const std::string& what) { ::expectUnchanged (p, before, what.c_str()); }
    static void expectSane (BrossvaneProcessor&) {}
};
} // namespace

TEST (BrossvaneHostileDocuments, StatesAreReadAtOnceAndRejectedOnesChangeNothing)
{
    HostileDocuments::expectStatesHandled<BrossvaneDocuments>();
}

TEST (BrossvaneHostileDocuments, NestingBeyondTheLimitIsRefused)
{
    HostileDocuments::expectNestingLimited ("Brossvane", BrossvaneXml::kMaxNesting,
                                            [] (const char* data, size_t size) { return BrossvaneXml::parse (data, size); });
}

TEST (BrossvaneHostileDocuments, NumbersAreReadWithoutOverflow)
{
    expectNumbersReadAsJuceReadsThemWithoutOverflow (BrossvaneNumberText::read);
}
