#ifndef VORLIN_FUZZ_FIXTURE_H
#define VORLIN_FUZZ_FIXTURE_H

#include <vorlin/context.h>
#include <vorlin/engine.h>

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

namespace Vorlin::Fuzz
{

/// Fuzzer input as text; invalid UTF-8 becomes replacement characters,
/// which is what a template loader would hand the engine.
QString inputText(const uint8_t *data, size_t size);

/// An engine with the standard libraries of the build tree, created once.
/// Targets call it from LLVMFuzzerInitialize so that the libraries are in
/// place before the first input.
Engine &engine(bool smartTrim);

/// A fresh context holding markup strings, numbers, nested lists and maps,
/// records to sort and group, an object with properties and a null object.
Context makeContext();

} // namespace Vorlin::Fuzz

#endif
