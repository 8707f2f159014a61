#pragma once

#include "clients/VisitDiagnosis.h"

#include <QTableWidget>

namespace brx {

// The injectors of the current visit as judged (VisitDiagnosis): a row per
// injector, the verdict as a coloured word with what puts it out as its hint,
// and the tolerances as the grid's hint. It only shows; it takes no keys.
class DiagnosisGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit DiagnosisGrid(QWidget *parent = nullptr);

    void showDiagnosis(const VisitDiagnosis &diagnosis);
    void clear();
};

} // namespace brx
