/*
 * Reads and writes Mirel banks as XML documents: a MirelBank root element with one MirelPatch
 * child per program. A save writes CRLF text to a hidden temporary file beside the target and
 * swaps it in only after every write and the flush have succeeded, so a failed save leaves the old
 * file unchanged. A load parses the whole document first and replaces the current bank only when
 * at least one patch has been read, then selects program 0 and tells the host.
 */
#include "MirelBankFiles.h"
#include "MirelProcessor.h"
#include "MirelXmlReader.h"

// Banks as "MirelBank" documents, bank files and the built-in bank.

namespace MirelBankFiles
{
// Returns null when the file cannot be opened, so the writer gives up instead of writing into a
// dead stream; 16384 is the buffer size.
std::unique_ptr<juce::OutputStream> openFileStream (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
    if (! stream->openedOk())
        return {};
    return stream;
}

namespace
{
    // Only a FileOutputStream reports a status here; any other stream counts as not failed.
    bool streamHasFailed (juce::OutputStream& stream)
    {
        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (&stream))
            return fileStream->getStatus().failed();
        return false;
    }

    // Turns each bare LF into CRLF and leaves existing CRLF alone: "a\nb\r\nc" is written as
    // "a\r\nb\r\nc". It writes the text in runs between the line breaks and stops at the first
    // failed write.
    bool writeWithCrLf (juce::OutputStream& out, const juce::String& text)
    {
        const char* const bytes = text.toRawUTF8();
        const size_t size = text.getNumBytesAsUTF8();
        size_t runStart = 0;

        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            {
                if (! out.write (bytes + runStart, i - runStart) || ! out.write ("\r\n", 2))
                    return false;
                runStart = i + 1;
            }
        }

        // The tail after the last LF; for empty text this writes zero bytes.
        return out.write (bytes + runStart, size - runStart);
    }
}

bool writeTextFileSafely (const juce::File& target, const juce::String& text, const StreamOpener& open)
{
    if (target.isDirectory())
        return false;

    // On any early return the temporary object deletes its file, and the target is never touched.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // The inner scope closes the stream before the temporary file replaces the target.
        auto stream = open (temporary.getFile());
        if (stream == nullptr)
            return false;

        if (! writeWithCrLf (*stream, text))
            return false;

        // Flushing first means a failure in the buffered bytes shows in the status checked next.
        stream->flush();
        if (streamHasFailed (*stream))
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
}

juce::String MirelProcessor::bankToXmlText (const Bank& bank, int programIndex)
{
    juce::XmlElement root ("MirelBank");
    root.setAttribute ("name", bank.name);
    // Records which program was selected when the bank was written.
    root.setAttribute ("program", programIndex);

    for (const auto& program : bank.programs)
        root.addChildElement (programToXml (program).release());

    return root.toString();
}

namespace
{
    // The bank of a parsed document; false with the error text when it holds none.
    bool readBank (const juce::XmlElement* root, MirelProcessor::Bank& bank, juce::String& error)
    {
        // A null root also covers text that failed to parse.
        if (root == nullptr || ! root->hasTagName ("MirelBank"))
        {
            error = "This is not a Mirel bank.";
            return false;
        }

        MirelProcessor::Bank parsed;
        // "Bank" is used only when the attribute is missing; an empty attribute stays empty, and
        // loadBankFile then uses the file name.
        parsed.name = root->hasAttribute ("name") ? root->getStringAttribute ("name") : juce::String ("Bank");

        for (auto* child : root->getChildIterator())
        {
            // Children with other tags are skipped, and patches that programFromXml rejects are
            // left out.
            if (! child->hasTagName ("MirelPatch"))
                continue;

            MirelProcessor::Program program;
            if (MirelProcessor::programFromXml (*child, program))
                parsed.programs.push_back (std::move (program));
        }

        if (parsed.programs.empty())
        {
            error = "The bank holds no patches.";
            return false;
        }

        // The caller's bank is assigned only here, so it stays unchanged on every failure.
        bank = std::move (parsed);
        return true;
    }
}

bool MirelProcessor::parseBankXml (const juce::String& text, Bank& bank, juce::String& error)
{
    return readBank (MirelXml::parse (text).get(), bank, error);
}

bool MirelProcessor::loadBankFile (const juce::File& file, juce::String& error)
{
    Bank loaded;
    // Read from memory: a document type or entity in the file never opens another file.
    if (! readBank (MirelXml::parseFile (file).get(), loaded, error))
        return false;

    if (loaded.name.isEmpty())
        loaded.name = file.getFileNameWithoutExtension();

    // Unlike revertToBuiltInBank, this sets bankIndex to -1 and bankChanged to true.
    currentBank = std::move (loaded);
    bankIndex = -1;
    bankChanged = true;

    setCurrentProgram (0);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    return true;
}

bool MirelProcessor::saveBankFile (const juce::File& file)
{
    // The current settings are copied into their program slot first, so unsaved edits are written
    // too; an out-of-range index skips the copy but is still written as the selected program.
    const int index = currentProgram.load();
    if ((size_t) index < currentBank.programs.size())
        storeCurrentValues (currentBank.programs[(size_t) index]);

    return MirelBankFiles::writeTextFileSafely (file, bankToXmlText (currentBank, index));
}

void MirelProcessor::revertToBuiltInBank()
{
    const auto& factory = getFactoryPrograms();
    // An empty factory list leaves the bank and the program selection unchanged.
    if (factory.empty())
        return;

    currentBank = factory.front();
    bankIndex = 0;
    bankChanged = false;

    setCurrentProgram (0);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}
