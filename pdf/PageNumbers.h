#pragma once
#include <QByteArray>

// "Page 1 of 3" at the foot of every page of a printed document of more than one page.
//
// Qt WebEngine 6.4 prints without header or footer templates and its Chromium has no @page
// margin boxes, so the numbers are added to the printed PDF as an incremental update (new
// objects after the file's end, which PDF readers take over the old ones): a font, one small
// content stream per page and each page object again with that stream added. Written here
// because the stack has no PDF library; it reads only the plain form the web engine writes
// (an xref table, pages with their resources inline) and leaves any other file as it is.
namespace page_numbers {

// The number of pages; 0 when the file is not of the form this reads.
int count(const QByteArray& pdf);
// The PDF with its pages numbered, or the PDF unchanged when it has one page or another form.
QByteArray stamp(const QByteArray& pdf);

} // namespace page_numbers
