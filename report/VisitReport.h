#pragma once

namespace brx {

class SeriesTable;

// The one-page visit report: its template, the preview and the PDF file. It
// draws the report chart's curves that the series table names.
class VisitReport {
public:
    explicit VisitReport(SeriesTable &series) : m_series(series) {}

private:
    [[maybe_unused]] SeriesTable &m_series;
};

} // namespace brx
