#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace MirelBankFiles
{
    // Opens the stream a file is written through; null when it cannot be opened.
    using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

    // A buffered juce::FileOutputStream (16384 bytes), or null when it did not open.
    std::unique_ptr<juce::OutputStream> openFileStream (const juce::File& file);

    // Writes text to target through a hidden temporary file beside it, every lone LF as CR LF.
    // Only a complete write, with every write and the flush succeeding, replaces the target;
    // on any failure the target stays as it was and false is returned.
    bool writeTextFileSafely (const juce::File& target, const juce::String& text,
                              const StreamOpener& open = openFileStream);
}
