#include "store/Table.h"

#include "store/StoreError.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace brx::store {

BlobReader::BlobReader(const Table &table, const QString &field) : m_bytes(table.blob(field)) {}

qint64 BlobReader::size() const { return m_bytes.size(); }

qint64 BlobReader::read(char *dst, qint64 count)
{
    const qint64 n = std::clamp<qint64>(count, 0, m_bytes.size() - m_pos);
    if (n > 0)
        std::memcpy(dst, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

BlobWriter::BlobWriter(Table &table, const QString &field) : m_table(&table), m_field(field), m_bytes("", 0)
{
    // The old content goes at once, and a wrong field or state shows here
    // rather than when the bytes are stored.
    m_table->setBlob(m_field, m_bytes);
}

BlobWriter::~BlobWriter()
{
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the table reports the problem on post.
    }
}

void BlobWriter::write(const char *src, qint64 count)
{
    if (!m_open)
        throw StoreError(
            QCoreApplication::translate("Table", "The blob stream on field \"%1\" is closed.").arg(m_field));
    if (count > 0)
        m_bytes.append(src, count);
}

void BlobWriter::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_table->setBlob(m_field, m_bytes);
}

} // namespace brx::store
