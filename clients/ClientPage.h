#pragma once

#include <QObject>

class QWidget;

namespace brx {

class FlowGrid;
class Messages;
namespace store { class Table; }

// The Client page: the clients with their visits and the flow grid, and the
// hidden flow chart that the report draws. The client records fill the rest.
class ClientPage : public QObject {
    Q_OBJECT
public:
    ClientPage(QWidget *page, store::Table &clients, store::Table &visits, Messages &messages);

    // The current client changed (the client table's after-scroll reaction,
    // and once at start-up): list its visits, then show the visit now current.
    void clientSelection();
    // The current visit changed.
    void visitSelection();

    // The flow grid StringGrid1 and the hidden flow chart ChartBar.
    FlowGrid *Flows;

    int visitSelections() const { return m_visitSelections; }

private:
    store::Table &m_clients;
    store::Table &m_visits;
    int m_visitSelections = 0;
};

} // namespace brx
