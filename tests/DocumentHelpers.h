// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "FileError.h"
#include "TempDir.h"

#include <string>
#include <vector>

namespace rastelo::test {

// "loaded", "empty", or the error's text.
inline std::string LoadResult(const std::string& path)
{
    try {
        Document doc;
        doc.Load(path);
        return doc.BufferSize == 0 ? "empty" : "loaded";
    } catch (const FileError& e) {
        return e.what();
    }
}

// "saved", or the error's text.
inline std::string SaveResult(Document& doc, const std::string& path)
{
    try {
        doc.Save(path);
        return "saved";
    } catch (const FileError& e) {
        return e.what();
    }
}

// A document holding `bytes`, with unsaved edits.
inline Document EditedDocument(const std::vector<uint8_t>& bytes, const TempDir& dir)
{
    Document doc;
    doc.Load(dir.Write("source.bin", bytes));
    doc.Modified = true;
    return doc;
}

} // namespace rastelo::test
