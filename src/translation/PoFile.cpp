/*
 * Writes and reads gettext PO files through libgettextpo, turning TPoEntry values into its
 * messages and back. The library reports trouble through the handlers, which take no context of
 * the caller's, so they leave it in two thread-local variables. Each public function must call
 * StartCall first and look at Failed after the library call, as an error that is not fatal lets
 * that call return normally. What went wrong reaches the caller as an EPoError.
 */
#include "translation/PoFile.h"

#include <cstdlib>
#include <gettext-po.h>
#include <memory>

namespace vorlith {

namespace {

// The library's messages of the call under way. A fatal one ends the call at once, as the
// library asks of its handler.
thread_local std::string Problems;
// Kept apart from Problems because an error may come with no text.
thread_local bool Failed = false;

void Note(int severity, const char* filename, std::size_t line, const char* text) {
    // Warnings are neither kept nor counted as failure.
    if (severity == PO_SEVERITY_WARNING)
        return;
    Failed = true;
    std::string problem;
    if (filename) {
        problem.append(filename);
        // The largest size_t stands for no line number; otherwise a problem reads like "de.po:12:
        // text".
        if (line != static_cast<std::size_t>(-1))
            problem.append(":").append(std::to_string(line));
        problem.append(": ");
    }
    problem.append(text ? text : "");
    while (!problem.empty() && problem.back() == '\n')
        problem.pop_back();
    Problems.append(Problems.empty() ? "" : "\n").append(problem);
}

void XError(int severity, po_message_t, const char* filename, std::size_t line, std::size_t, int,
            const char* text) {
    Note(severity, filename, line, text);
    if (severity == PO_SEVERITY_FATAL_ERROR)
        throw EPoError(Problems);
}

void XError2(int severity, po_message_t, const char* filename1, std::size_t line1, std::size_t, int,
             const char* text1, po_message_t, const char* filename2, std::size_t line2, std::size_t,
             int, const char* text2) {
    // Both halves are noted before the throw, so that the exception carries them together.
    Note(severity, filename1, line1, text1);
    Note(severity, filename2, line2, text2);
    if (severity == PO_SEVERITY_FATAL_ERROR)
        throw EPoError(Problems);
}

const po_xerror_handler Handler{XError, XError2};

struct FileDeleter {
    void operator()(po_file* file) const { po_file_free(file); }
};
using PoFilePtr = std::unique_ptr<po_file, FileDeleter>;

struct IteratorDeleter {
    void operator()(struct po_message_iterator* iterator) const {
        po_message_iterator_free(iterator);
    }
};
using IteratorPtr = std::unique_ptr<struct po_message_iterator, IteratorDeleter>;

void StartCall() {
    Problems.clear();
    Failed = false;
}

std::string HeaderField(const char* header, const char* name) {
    // The library hands out memory that the caller must free; free accepts the null of an absent
    // field.
    char* value = header ? po_header_field(header, name) : nullptr;
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

} // namespace

void WritePoTemplate(const std::string& path, const std::string& project,
                     const std::vector<TPoEntry>& entries) {
    StartCall();
    PoFilePtr file(po_file_create());
    IteratorPtr iterator(po_message_iterator(file.get(), nullptr));
    po_message_t header = po_message_create();
    // A message with an empty msgid and no context is the PO header. It goes in first, so the
    // entries follow it.
    po_message_set_msgid(header, "");
    const std::string headerText = "Project-Id-Version: " + project +
                                   "\n"
                                   "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
                                   "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
                                   "Language-Team: LANGUAGE <LL@li.org>\n"
                                   "Language: \n"
                                   "MIME-Version: 1.0\n"
                                   "Content-Type: text/plain; charset=UTF-8\n"
                                   "Content-Transfer-Encoding: 8bit\n";
    po_message_set_msgstr(header, headerText.c_str());
    // Fuzzy marks the header as not yet filled in, as in the templates of gettext's own tools.
    po_message_set_fuzzy(header, 1);
    // Inserting hands the message over to the file, so neither this one nor those below are freed
    // here.
    po_message_insert(iterator.get(), header);
    for (const TPoEntry& entry : entries) {
        po_message_t message = po_message_create();
        if (!entry.Context.empty())
            po_message_set_msgctxt(message, entry.Context.c_str());
        po_message_set_msgid(message, entry.Id.c_str());
        po_message_set_msgstr(message, entry.Translation.c_str());
        if (!entry.Comment.empty())
            po_message_set_extracted_comments(message, entry.Comment.c_str());
        if (!entry.ReferenceFile.empty())
            po_message_add_filepos(message, entry.ReferenceFile.c_str(), entry.ReferenceLine);
        po_message_insert(iterator.get(), message);
    }
    iterator.reset();
    // Failed is tested as well, since the write may return after an error that was only reported.
    if (!po_file_write(file.get(), path.c_str(), &Handler) || Failed)
        throw EPoError(Problems.empty() ? path + ": cannot be written" : Problems);
}

std::vector<TPoEntry> ReadPoFile(const std::string& path) {
    StartCall();
    PoFilePtr file(po_file_read(path.c_str(), &Handler));
    if (!file || Failed)
        throw EPoError(Problems.empty() ? path + ": cannot be read" : Problems);
    const char* header = po_file_domain_header(file.get(), nullptr);
    const std::string type = HeaderField(header, "Content-Type");
    const std::size_t charset = type.find("charset=");
    if (charset != std::string::npos) {
        std::string name = type.substr(charset + 8);
        // Capitals make "utf-8" and "UTF-8" alike; the message below quotes the file's own
        // spelling. "CHARSET" is what an unfilled template holds, and a header that names no
        // charset is let through.
        for (char& c : name)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (name != "UTF-8" && name != "ASCII" && name != "US-ASCII" && name != "CHARSET")
            throw EPoError(path + ": the file is in " + type.substr(charset + 8) +
                           "; convert it to UTF-8 first (msgconv --to-code=UTF-8)");
    }
    std::vector<TPoEntry> entries;
    for (const char* const* domain = po_file_domains(file.get()); *domain; ++domain) {
        IteratorPtr iterator(po_message_iterator(file.get(), *domain));
        while (po_message_t message = po_next_message(iterator.get())) {
            // Entries no longer in use and the header are left out. An empty msgid with a context
            // is an ordinary entry and stays.
            if (po_message_is_obsolete(message) ||
                (!po_message_msgctxt(message) && *po_message_msgid(message) == '\0'))
                continue;
            TPoEntry entry;
            if (const char* context = po_message_msgctxt(message))
                entry.Context = context;
            // The library's strings last only as long as the file, which is freed on return, so
            // the entry takes copies.
            entry.Id = po_message_msgid(message);
            entry.Translation = po_message_msgstr(message);
            entry.Fuzzy = po_message_is_fuzzy(message) != 0;
            if (const char* comment = po_message_extracted_comments(message))
                entry.Comment = comment;
            // Only the first reference is kept; a message without one leaves both fields as they
            // were made.
            if (po_filepos_t position = po_message_filepos(message, 0)) {
                entry.ReferenceFile = po_filepos_file(position);
                entry.ReferenceLine = po_filepos_start_line(position);
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

} // namespace vorlith
