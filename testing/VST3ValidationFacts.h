// What the validator-style host suite (VST3ValidationTests.cpp) needs to know of the
// instrument it loads. Each host test executable defines validationFacts() once and names
// its test suite with TELKAR_VALIDATION_SUITE.
#pragma once

#include <vector>

struct ValueTextCase
{
    const char* name;   // the parameter's name as the host sees it
    const char* typed;  // what a musician types
    const char* text;   // the text the plug-in then shows
};

struct ValidationFacts
{
    const char* bundlePath;
    const char* factoryCsv;             // one line a program: name, then the values in table order

    int ownParameters;                  // the plug-in's own, before what the wrapper adds
    // Their IDs in table order, the order of a factory line's values.
    std::vector<const char*> ids;

    std::vector<ValueTextCase> valueTexts;

    int editorWidth;                    // the editor's size when it opens
    int editorHeight;

    // True when every factory value lies within its parameter's range, so the saved state
    // holds each value as the factory line writes it.
    bool factoryValuesWithinRange;
};

const ValidationFacts& validationFacts();
