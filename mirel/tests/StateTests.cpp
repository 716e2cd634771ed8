/*
 * Tests how MirelProcessor saves its state as JUCE's binary-wrapped XML and restores it: the
 * current program, the bank index, the trim, every parameter value and, once the bank has been
 * edited, the whole bank as escaped text in "bankData". The helpers wrap and unwrap blocks with
 * copyXmlToBinary and getXmlFromBinary, and compare banks field by field. The tests check the
 * written bytes against JUCE's own writer and the bank read back against JUCE's reader. They also
 * cover edge values for each property, timing for a full 128-program bank, and pinned digests of
 * the factory programs. Each test builds its own processors, so no state passes between tests.
 */
#include "MirelProcessor.h"
#include "MirelXmlCodec.h"
#include "EveryProgramWritten.h"

#include "SanitizerBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace
{
    // Loads the value stored for a row in rawParameters, so checks see exactly what was restored.
    float raw (MirelProcessor& p, int row) { return p.rawParameters[(size_t) row]->load(); }

    // Returns null when the block is not in JUCE's wrapped form, which is why callers assert on
    // the result.
    std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // Wraps hand-built XML the same way getStateInformation does, so it can be fed to
    // setStateInformation.
    juce::MemoryBlock blockOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // The size is asserted, not expected, so the loop never indexes past the shorter bank.
    void expectBanksEqual (const MirelProcessor::Bank& a, const MirelProcessor::Bank& b)
    {
        EXPECT_EQ (a.name, b.name);
        ASSERT_EQ (a.programs.size(), b.programs.size());
        for (size_t k = 0; k < a.programs.size(); ++k)
        {
            EXPECT_EQ (a.programs[k].name, b.programs[k].name) << k;
            EXPECT_EQ (a.programs[k].trim, b.programs[k].trim) << k;
            EXPECT_EQ (a.programs[k].values, b.programs[k].values) << k;
        }
    }

    // Looked up by name once, before any test runs; the tests use these rows with
    // setParameterByIndex and raw.
    const int volumeRow = MirelProcessor::findParameterRow ("Volume");
    const int portamentoRow = MirelProcessor::findParameterRow ("Portamento");
}

// Program 7 with volume and portamento moved: the state carries the live values, and no bankData
// because the bank itself is untouched.
TEST (MirelState, UnchangedBankCarriesNoBankData)
{
    MirelProcessor source;
    source.setCurrentProgram (7);
    source.setParameterByIndex (volumeRow, 1.25f);
    source.setParameterByIndex (portamentoRow, 6.0f);
    source.trim = 0.5f;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    auto xml = stateXml (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Mirel");
    EXPECT_FALSE (xml->hasAttribute ("bankData"));
    EXPECT_EQ (xml->getIntAttribute ("program"), 7);
    EXPECT_EQ (xml->getIntAttribute ("bank"), 0);
    // One child element per parameter.
    EXPECT_EQ (xml->getNumChildElements(), kNumParameters);

    // The block is JUCE's: magic, length, single-line XML, one zero byte.
    const auto* bytes = static_cast<const char*> (block.getData());
    // The header is a 4-byte magic number and then the text length. The size minus 9 is the 8
    // header bytes plus the trailing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    // The XML text must hold no line break.
    EXPECT_EQ (juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9).indexOfChar ('\n'), -1);

    MirelProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.trim.load(), 0.5f);
    EXPECT_EQ (restored.bankIndex, 0);
    EXPECT_FALSE (restored.bankChanged);
    EXPECT_EQ (raw (restored, volumeRow), 1.25f) << "the saved values, not program 7's";
    EXPECT_EQ (raw (restored, portamentoRow), 6.0f) << "globals come back with the state";
    for (int row = 0; row < kNumParameters; ++row)
        EXPECT_EQ (raw (restored, row), raw (source, row)) << row;
}

TEST (MirelState, EditedBankComesBackWhole)
{
    MirelProcessor source;
    // A name with &, <, > and quotes is escaped twice: once inside the bank's XML and again when
    // that text becomes an attribute.
    source.changeProgramName (2, "Renamed & <quoted> \"one\"");
    source.currentBank.programs[9].trim = 3.25f;
    source.setCurrentProgram (4);
    source.setParameterByIndex (volumeRow, 0.75f);
    source.trim = 0.5f; // a known text, whatever program 4's trim is

    juce::MemoryBlock block;
    source.getStateInformation (block);
    // Saving writes the live values into the current program of the bank.
    EXPECT_EQ (source.currentBank.programs[4].values[(size_t) volumeRow], 0.75f) << "saving stores the current values";

    // JUCE's reader takes many seconds on this block, so the text is checked as written.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    // bankData holds the bank's whole XML document as an attribute, its line breaks written as
    // &#13;&#10; and its quotes as &quot;.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Mirel program=\"4\" bank=\"0\" trim=\"0.5\" bankData=\""
                                  "&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt;&#13;&#10;&#13;&#10;&lt;MirelBank name=&quot;Mirel (built in)&quot; program=&quot;4&quot;&gt;&#13;&#10;"))
        << text.substring (0, 300);
    // An & in the name becomes &amp; in the bank text and then &amp;amp; in the state.
    EXPECT_TRUE (text.contains ("name=&quot;Renamed &amp;amp; &amp;lt;quoted&amp;gt; &amp;quot;one&amp;quot;&quot;"));

    MirelProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (restored.bankChanged);
    EXPECT_EQ (restored.bankIndex, 0) << "the saved \"bank\" property";
    EXPECT_EQ (restored.getCurrentProgram(), 4);
    expectBanksEqual (restored.currentBank, source.currentBank);

    // A loaded bank file (bankIndex -1) keeps -1 through the state.
    source.bankIndex = -1;
    source.getStateInformation (block);
    MirelProcessor fromFile;
    fromFile.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (fromFile.bankIndex, -1);
    EXPECT_TRUE (fromFile.bankChanged);
}

// The reference sets the same four properties in the same order on copyState and wraps it with
// JUCE's writer. Equal bytes mean the processor's own writer matches JUCE's, including for é, a
// tab and CR LF.
TEST (MirelState, WrittenBlockMatchesJuceWriterByteForByte)
{
    MirelProcessor processor;
    processor.changeProgramName (0, juce::String::fromUTF8 ("Caf\xc3\xa9\tTab\r\nLine"));

    juce::MemoryBlock ours;
    processor.getStateInformation (ours);

    // The same document written entirely by JUCE.
    auto tree = processor.parameters.copyState();
    tree.setProperty ("program", processor.getCurrentProgram(), nullptr);
    tree.setProperty ("bank", processor.bankIndex, nullptr);
    tree.setProperty ("trim", processor.trim.load(), nullptr);
    tree.setProperty ("bankData", MirelProcessor::bankToXmlText (processor.currentBank, 0), nullptr);
    const auto reference = blockOf (*tree.createXml());

    ASSERT_EQ (ours.getSize(), reference.getSize());
    EXPECT_TRUE (ours == reference);
}

TEST (MirelState, FastReaderAgreesWithJuceReader)
{
    // A small bank, so JUCE's own reader is quick enough to compare with.
    MirelProcessor processor;
    // Truncating to six programs keeps JUCE's parse of bankData fast.
    processor.currentBank.programs.resize (6);
    // Multi-byte UTF-8 up to a four-byte character, plus all five XML special characters.
    processor.changeProgramName (1, juce::String::fromUTF8 ("\xe2\x99\xab <&> '\"' \xf0\x9f\x8e\xb9"));

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto juceXml = stateXml (block);
    ASSERT_NE (juceXml, nullptr);

    MirelProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    MirelProcessor::Bank viaJuce;
    juce::String error;
    // The bank parsed from JUCE's reading of the attribute must equal what setStateInformation
    // built with its own reader.
    ASSERT_TRUE (MirelProcessor::parseBankXml (juceXml->getStringAttribute ("bankData"), viaJuce, error));
    expectBanksEqual (restored.currentBank, viaJuce);
    EXPECT_EQ (restored.getProgramName (1), processor.getProgramName (1));
}

TEST (MirelState, PropertyEdgeCases)
{
    MirelProcessor reference;
    const int builtIn = reference.getNumPrograms();

    struct Case { const char* label; const char* program; const char* bank; const char* trim; const char* bankData;
                  int expectedProgram; float expectedTrim; int expectedBankIndex; bool expectedChanged; int expectedPrograms; };

    const juce::String tinyBank = "<MirelBank name=\"Tiny\"><MirelPatch name=\"Only\"><PARAM id=\"p000059ED\" value=\"1.5\"/></MirelPatch></MirelBank>";

    // Worked outcomes: a program beyond the bank clamps to the last one and a negative program to
    // 0; a non-finite or float-overflowing trim falls back to 1, while 250 is kept; an unknown
    // bank index leaves the loaded bank with -1; a usable bankData replaces the bank with its one
    // program, so program 9 clamps to 0. 4294967296 is 2^32 and must not be read as bank 0.
    const Case cases[] = {
        { "program beyond the bank", "500", "0", "1", nullptr, builtIn - 1, 1.0f, 0, false, builtIn },
        { "negative program", "-3", "0", "1", nullptr, 0, 1.0f, 0, false, builtIn },
        { "no properties", nullptr, nullptr, nullptr, nullptr, 0, 1.0f, 0, false, builtIn },
        { "trim not clamped", "1", "0", "250", nullptr, 1, 250.0f, 0, false, builtIn },
        { "nan trim", "1", "0", "nan", nullptr, 1, 1.0f, 0, false, builtIn },
        { "inf trim", "1", "0", "inf", nullptr, 1, 1.0f, 0, false, builtIn },
        { "overflowing trim", "1", "0", "1e39", nullptr, 1, 1.0f, 0, false, builtIn },
        { "bad bankData keeps the edited bank", "3", "-1", "1", "not a bank", 3, 1.0f, -1, true, builtIn },
        { "bankData without patches", "3", "-1", "1", "<MirelBank/>", 3, 1.0f, -1, true, builtIn },
        { "unknown built-in bank index", "2", "5", "1", nullptr, 2, 1.0f, -1, true, builtIn },
        { "usable bankData", "9", "-1", "2", "tiny", 0, 2.0f, -1, true, 1 },
        { "usable bankData without bank", "0", nullptr, "2", "tiny", 0, 2.0f, -1, true, 1 },
        { "overflowing program counts as absent", "1e999", "0", "1", nullptr, 0, 1.0f, 0, false, builtIn },
        { "program beyond the integers", "3000000000", "0", "1", nullptr, builtIn - 1, 1.0f, 0, false, builtIn },
        { "program far below the integers", "-3000000000", "0", "1", nullptr, 0, 1.0f, 0, false, builtIn },
        { "bank index that wraps to 0 is still unknown", "2", "4294967296", "1", nullptr, 2, 1.0f, -1, true, builtIn },
        { "overflowing bank counts as absent", "2", "1e999", "1", nullptr, 2, 1.0f, 0, false, builtIn },
        { "nan bank beside usable bankData", "0", "nan", "2", "tiny", 0, 2.0f, -1, true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MirelProcessor processor;
        // Each case starts as an edited, file-loaded bank, so a case expecting bankChanged false
        // proves the state brought back the built-in bank.
        processor.bankIndex = -1;           // as after loading a bank file
        processor.bankChanged = true;
        processor.changeProgramName (0, "Edited");

        juce::XmlElement xml ("MIREL");      // tags compare without case
        if (c.program != nullptr) xml.setAttribute ("program", c.program);
        if (c.bank != nullptr) xml.setAttribute ("bank", c.bank);
        if (c.trim != nullptr) xml.setAttribute ("trim", c.trim);
        // "tiny" selects tinyBank, which has exactly one patch.
        if (c.bankData != nullptr) xml.setAttribute ("bankData", juce::String (c.bankData) == "tiny" ? tinyBank : juce::String (c.bankData));
        // The id is the one read back at the end as the Volume row; whatever happens to the
        // properties, the parameter must still load.
        auto* param = xml.createNewChildElement ("PARAM");
        param->setAttribute ("id", "p000059ED");
        param->setAttribute ("value", 4.5);

        const auto block = blockOf (xml);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (processor.getCurrentProgram(), c.expectedProgram);
        EXPECT_EQ (processor.trim.load(), c.expectedTrim);
        EXPECT_EQ (processor.bankIndex, c.expectedBankIndex);
        EXPECT_EQ (processor.bankChanged, c.expectedChanged);
        EXPECT_EQ (processor.getNumPrograms(), c.expectedPrograms);
        EXPECT_EQ (raw (processor, volumeRow), 4.5f) << "parameters still restored";
        EXPECT_EQ (processor.parameters.state.getType().toString(), "Mirel") << "a later state is written as \"Mirel\"";
        // A kept edited bank still shows "Edited"; a replaced bank shows the factory name.
        if (c.expectedChanged && c.expectedPrograms == builtIn)
            EXPECT_EQ (processor.getProgramName (0), "Edited");
        else if (! c.expectedChanged)
            EXPECT_EQ (processor.getProgramName (0), reference.getProgramName (0));
    }
}

// Volume starts at 2.0, and every bad value must leave it finite. 1e39 is finite as a double but
// overflows float.
TEST (MirelState, NonFiniteParameterValuesAreIgnored)
{
    MirelProcessor processor;
    processor.setParameterByIndex (volumeRow, 2.0f);

    // JUCE's state reader takes a child of any tag by its "id", so the tag does not matter.
    for (const char* tag : { "PARAM", "param", "Other" })
    {
        for (const char* value : { "nan", "inf", "-inf", "1e39" })
        {
            juce::XmlElement xml ("Mirel");
            auto* param = xml.createNewChildElement (tag);
            param->setAttribute ("id", kParameterTable[(size_t) volumeRow].id);
            param->setAttribute ("value", value);

            const auto block = blockOf (xml);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            EXPECT_TRUE (std::isfinite (raw (processor, volumeRow))) << tag << " " << value;
        }
    }
}

TEST (MirelState, WholeEditedBankSavesAndRestoresQuickly)
{
    MirelProcessor source;
    source.changeProgramName (0, "Edited bank");
    ASSERT_EQ (source.getNumPrograms(), 128);

    // This thread's CPU time, best of three: other tests running beside this one on a
    // busy machine do not decide it.
    const auto now = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
    };
    const auto ms = [] (double a, double b) { return b - a; };
    juce::MemoryBlock block;
    MirelProcessor restored;
    double saveMs = 1.0e9, restoreMs = 1.0e9;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Each save starts from an empty block.
        block.reset();
        const auto t0 = now();
        source.getStateInformation (block);
        const auto t1 = now();
        restored.setStateInformation (block.getData(), (int) block.getSize());
        const auto t2 = now();
        // Only the fastest of the three attempts is kept for each direction.
        saveMs = std::min (saveMs, ms (t0, t1));
        restoreMs = std::min (restoreMs, ms (t1, t2));
    }

    std::cout << "state of " << block.getSize() << " bytes: save " << saveMs << " ms, restore " << restoreMs << " ms\n";

    // The limits apply only when kSanitizerBuild is false; the banks are compared either way.
    if (! kSanitizerBuild)
    {
        EXPECT_LT (saveMs, 200.0);
        EXPECT_LT (restoreMs, 200.0);
    }
    expectBanksEqual (restored.currentBank, source.currentBank);
}

// What this version writes for every factory program (state and patch file), for the factory
// bank as a bank file and for a state carrying an edited bank, pinned; and a state restored
// into a new processor is written again byte for byte.
TEST (MirelState, WrittenBytesOfTheFactoryProgramsStayTheSame)
{
    // states, patches and banks each gather a digest that the pinned values below are compared
    // against.
    MirelProcessor p;
    ByteDigest states, patches, banks;
    juce::TemporaryFile bank (".mirelbank");

    // Restores a block into a fresh processor and writes it again; the bytes must be unchanged.
    const auto expectRewrittenAlike = [] (const juce::MemoryBlock& block, int program)
    {
        MirelProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again, block) << "program " << program;
    };

    EveryProgramWritten<MirelProcessor> how;
    how.savePatch = [] (MirelProcessor& processor, const juce::File& file) { return processor.savePatchFile (file); };
    how.patchExtension = ".mirelpatch";
    how.rewrittenEvery = 16;
    digestEveryProgramWritten (p, how, states, &patches);

    // The factory bank written as a bank file, starting from program 0.
    p.setCurrentProgram (0);
    ASSERT_TRUE (p.saveBankFile (bank.getFile()));
    banks.addFile (bank.getFile());

    p.setCurrentProgram (5);
    // Copying program 5 into the next slot edits the bank, so this state carries bankData; 6
    // labels that copied slot.
    p.copyProgramToNextSlot();
    juce::MemoryBlock edited;
    p.getStateInformation (edited);
    banks.add (edited);
    expectRewrittenAlike (edited, 6);

    // Any change to the bytes written for states, patch files or banks changes these numbers.
    EXPECT_EQ (states.value(), 2766742154635773097ull);
    EXPECT_EQ (patches.value(), 931335388255210735ull);
    EXPECT_EQ (banks.value(), 3785149378419679781ull);
}

// A state with bank 0 and no bankData must bring back the whole factory bank, replacing a
// one-program bank loaded from a file.
TEST (MirelState, StateOfTheBuiltInBankReplacesALoadedBankFile)
{
    MirelProcessor source;
    source.setCurrentProgram (7);
    const int volume = MirelProcessor::findParameterRow ("Volume");
    source.setParameterByIndex (volume, 1.25f);
    source.trim = 0.5f;
    juce::MemoryBlock block;
    source.getStateInformation (block);

    juce::TemporaryFile temp (".mirelbank");
    // A one-patch bank file whose Volume value is 4, different from the saved 1.25.
    ASSERT_TRUE (temp.getFile().replaceWithText (
        "<MirelBank name=\"Tiny\"><MirelPatch name=\"Only\"><PARAM id=\""
        + juce::String (kParameterTable[(size_t) volume].id) + "\" value=\"4\"/></MirelPatch></MirelBank>"));
    MirelProcessor restored;
    juce::String error;
    ASSERT_TRUE (restored.loadBankFile (temp.getFile(), error)) << error;
    ASSERT_EQ (restored.getNumPrograms(), 1);

    restored.setStateInformation (block.getData(), (int) block.getSize());
    // The first factory bank is the one that bank index 0 is expected to restore.
    const auto& factory = MirelProcessor::getFactoryPrograms().front();
    EXPECT_EQ (restored.bankIndex, 0);
    EXPECT_FALSE (restored.bankChanged);
    ASSERT_EQ (restored.getNumPrograms(), (int) factory.programs.size());
    EXPECT_EQ (restored.currentBank.name, factory.name);
    for (int k = 0; k < restored.getNumPrograms(); ++k)
        EXPECT_EQ (restored.getProgramName (k), factory.programs[(size_t) k].name) << k;
    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.trim.load(), 0.5f);
    EXPECT_EQ (restored.rawParameters[(size_t) volume]->load(), 1.25f) << "the saved value, not program 7's";
}
