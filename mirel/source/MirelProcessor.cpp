/*
 * Sets up the processor, switches and renames programs, and builds the built-in bank from two
 * embedded text resources. The constructor creates the parameter state, points the echo's and the
 * reverb's controls at parameter values through the module index map, then loads the first factory
 * program. Program changes write only non-global rows through setParameterByIndex, which clamps
 * and snaps each value before the host hears of it. The factory bank list is built once and shared
 * through a function-local static.
 */
#include "MirelProcessor.h"
#include "MirelNumberText.h"

#include <BinaryData.h>

MirelProcessor::MirelProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Mirel", createParameterLayout())
{
    getModuleIndexMap(); // built here, so the audio thread never builds it

    for (int row = 0; row < kNumParameters; ++row)
    {
        rawParameters[(size_t) row] = parameters.getRawParameterValue (kParameterTable[(size_t) row].id);
        // Seeded with defaults so that engineValue has a value to fall back on before it has read
        // any finite one.
        lastFiniteValues[(size_t) row] = kParameterTable[(size_t) row].defaultValue;
    }

    // The echo and the reverb read their own controls.
    {
        using namespace MirelModule;
        const auto& map = getModuleIndexMap();
        const auto control = [&] (int entry) -> const std::atomic<float>*
        {
            // A map entry of -1 or beyond the table yields a null control.
            const int row = map[(size_t) entry];
            return row >= 0 && row < kNumParameters ? rawParameters[(size_t) row] : nullptr;
        };
        echo.controls = { control (echoTime), control (echoRepeats), control (echoMix), control (echoPingPong) };
        reverb.controls = { control (reverbSize), control (reverbWidth), control (reverbDamp), control (reverbMix) };
    }

    // makeFactoryBankList always returns one bank, so front() has an element even when the CSV
    // resource is missing.
    currentBank = getFactoryPrograms().front();

    if (! currentBank.programs.empty())
    {
        const auto& first = currentBank.programs.front();

        // Global rows are written only here; setCurrentProgram and loadPatchFile skip them, so
        // later program changes keep the instrument's globals.
        for (int row = 0; row < kNumParameters; ++row)
            if (kParameterTable[(size_t) row].isGlobal)
                setParameterByIndex (row, first.values[(size_t) row]);

        currentProgram.exchange (0);
        trim.exchange (first.trim);

        for (int row = 0; row < kNumParameters; ++row)
            if (! kParameterTable[(size_t) row].isGlobal)
                setParameterByIndex (row, first.values[(size_t) row]);
    }
}

MirelProcessor::~MirelProcessor() = default;

bool MirelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void MirelProcessor::setParameterByIndex (int row, float value)
{
    if (row < 0 || row >= kNumParameters)
        return;

    auto* parameter = parameters.getParameter (kParameterTable[(size_t) row].id);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // snapToLegalValue clamps to the range and rounds to the interval (1 for matrix cells and
    // choices), so 3.6 in a choice row lands on 4 before it is normalised.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

void MirelProcessor::setCurrentProgram (int index)
{
    // The unsigned compare also rejects negative indexes, since -1 becomes the largest unsigned
    // value.
    if ((unsigned) index >= (unsigned) currentBank.programs.size())
        return;

    const auto& program = currentBank.programs[(size_t) index];
    currentProgram.exchange (index);
    trim.exchange (program.trim);

    for (int row = 0; row < kNumParameters; ++row)
        if (! kParameterTable[(size_t) row].isGlobal)
            setParameterByIndex (row, program.values[(size_t) row]);
}

const juce::String MirelProcessor::getProgramName (int index)
{
    if ((unsigned) index >= (unsigned) currentBank.programs.size())
        return {};

    return currentBank.programs[(size_t) index].name;
}

void MirelProcessor::changeProgramName (int index, const juce::String& newName)
{
    if ((unsigned) index >= (unsigned) currentBank.programs.size())
        return;

    // Setting bankChanged makes getStateInformation save the whole bank as "bankData".
    currentBank.programs[(size_t) index].name = newName.substring (0, 32);
    bankChanged = true;
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

//==============================================================================
namespace
{
    juce::StringArray linesOf (const void* data, int size)
    {
        // A missing resource gives no lines, so the bank has no programs or every trim stays 1.
        if (data == nullptr || size <= 0)
            return {};

        return juce::StringArray::fromLines (juce::String::createStringFromData (data, size));
    }

    // A field as a 32-bit float; fallback when it does not give a finite number.
    float readNumber (const juce::String& field, float fallback)
    {
        // Text with no number reads 0, not the fallback; only a value that overflows a float, such
        // as 1e40, takes the fallback.
        const auto value = (float) MirelNumberText::read (field).value_or (0.0);
        return std::isfinite (value) ? value : fallback;
    }
}

MirelProcessor::Bank MirelProcessor::buildFactoryBank (const void* csvData, int csvSize,
                                                       const void* trimsData, int trimsSize)
{
    const auto trimLines = linesOf (trimsData, trimsSize);
    auto lines = linesOf (csvData, csvSize);
    // Trim lines keep their empty entries, so trim line k goes with the k-th non-empty CSV line.
    lines.removeEmptyStrings();

    Bank bank;
    bank.name = "Mirel (built in)";
    bank.programs.reserve ((size_t) lines.size());

    for (int k = 0; k < lines.size(); ++k)
    {
        const auto fields = juce::StringArray::fromTokens (lines[k], ",", "");

        Program program;
        program.name = fields[0];
        program.values.resize ((size_t) kNumParameters);

        for (int row = 0; row < kNumParameters; ++row)
        {
            const float fallback = kParameterTable[(size_t) row].defaultValue;
            // Field 0 is the name and field row + 1 is table row row; a line with a name and three
            // values fills rows 0 to 2 and gives every other row its default.
            program.values[(size_t) row] = row + 1 < fields.size() ? readNumber (fields[row + 1], fallback) : fallback;
        }

        // A missing or empty trim line leaves the program's trim at 1.
        if (k < trimLines.size() && trimLines[k].isNotEmpty())
            program.trim = readNumber (trimLines[k], 1.0f);

        bank.programs.push_back (std::move (program));
    }

    return bank;
}

MirelProcessor::Bank MirelProcessor::buildFactoryBank()
{
    int csvSize = 0, trimsSize = 0;
    const auto* csv = BinaryData::getNamedResource ("factory_csv", csvSize);
    const auto* trims = BinaryData::getNamedResource ("trims_factory_txt", trimsSize);

    return buildFactoryBank (csv, csvSize, trims, trimsSize);
}

std::vector<MirelProcessor::Bank> MirelProcessor::makeFactoryBankList()
{
    return { buildFactoryBank() };
}

const std::vector<MirelProcessor::Bank>& MirelProcessor::getFactoryPrograms()
{
    // Built on the first call only; C++ makes that initialisation thread-safe.
    static const std::vector<Bank> banks = makeFactoryBankList();
    return banks;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plug-in wrapper calls this to create each instance and owns the result.
    return new MirelProcessor();
}
