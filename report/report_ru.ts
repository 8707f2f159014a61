<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Mail</name>
    <message>
        <source>No mail account is set up. Write the sending address and its password into the file &quot;%1&quot;.</source>
        <translation>Почтовая учётная запись не настроена. Впишите адрес отправителя и его пароль в файл &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The sending address &quot;%1&quot; in the file &quot;%2&quot; is not an e-mail address.</source>
        <translation>Адрес отправителя &quot;%1&quot; в файле &quot;%2&quot; не является адресом электронной почты.</translation>
    </message>
    <message>
        <source>The mail library cannot start.</source>
        <translation>Не удаётся запустить почтовую библиотеку.</translation>
    </message>
    <message>
        <source>The mail could not be sent: %1</source>
        <translation>Не удалось отправить письмо: %1</translation>
    </message>
    <message>
        <source>The mail server&apos;s last reply: %1</source>
        <translation>Последний ответ почтового сервера: %1</translation>
    </message>
    <message>
        <source>The mail has no recipient.</source>
        <translation>У письма нет получателя.</translation>
    </message>
    <message>
        <source>The certificate file &quot;%1&quot; cannot be read: %2</source>
        <translation>Не удаётся прочитать файл сертификатов &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>VisitReport</name>
    <message>
        <source>The report cannot be written to &quot;%1&quot;: %2</source>
        <translation>Отчёт не удаётся записать в «%1»: %2</translation>
    </message>
    <message>
        <source>The report has no object &quot;%1&quot;.</source>
        <translation>В отчёте нет объекта «%1».</translation>
    </message>
    <message>
        <source>its folder cannot be made.</source>
        <translation>не удаётся создать его папку.</translation>
    </message>
    <message>
        <source>Writing the report to PDF…</source>
        <translation>Отчёт записывается в PDF…</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>The visit is no longer in the store: another workplace may have deleted it.</source>
        <translation>Визита больше нет в базе: возможно, его удалили на другом рабочем месте.</translation>
    </message>
    <message>
        <source>The report cannot be made: the PDF writer did not start.</source>
        <translation>Отчёт не создан: запись PDF не запустилась.</translation>
    </message>
</context>
<context>
    <name>brx::ReportPreview</name>
    <message>
        <source>Report preview</source>
        <translation>Просмотр отчёта</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Печать…</translation>
    </message>
    <message>
        <source>Page setup…</source>
        <translation>Параметры страницы…</translation>
    </message>
    <message>
        <source>Save as PDF…</source>
        <translation>Сохранить в PDF…</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Actual size (100 %)</source>
        <translation>Реальный размер (100 %)</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Fit page</source>
        <translation>Страница целиком</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Первая страница</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Предыдущая страница</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Следующая страница</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Последняя страница</translation>
    </message>
    <message>
        <source>Save the report as PDF</source>
        <translation>Сохранить отчёт в PDF</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
</context>
</TS>
