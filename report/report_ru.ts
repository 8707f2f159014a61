<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>KeptReports</name>
    <message>
        <source>Report.pdf was written all the same; only the visit&apos;s kept copy is missing.</source>
        <translation>Report.pdf записан как обычно; не сохранена только копия отчёта этого визита.</translation>
    </message>
    <message>
        <source>No report of this visit has been kept yet: press Report to make one.</source>
        <translation>Отчёт этого визита ещё не сохранён: нажмите Report, чтобы сделать его.</translation>
    </message>
    <message>
        <source>The folder of the kept reports &quot;%1&quot; cannot be made.</source>
        <translation>Не удаётся создать папку сохранённых отчётов «%1».</translation>
    </message>
    <message>
        <source>No program of the system opened &quot;%1&quot;.</source>
        <translation>Ни одна программа системы не открыла «%1».</translation>
    </message>
</context>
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
    <message>
        <source>The address &quot;%1&quot; in the field %2 is no mail address: it may hold no angle brackets, spaces or line breaks. Correct the field and try again.</source>
        <translation>Адрес «%1» в поле %2 не является адресом электронной почты: в нём не может быть угловых скобок, пробелов и переводов строки. Исправьте поле и повторите.</translation>
    </message>
    <message>
        <source>Sending mail</source>
        <translation>Отправка письма</translation>
    </message>
    <message>
        <source>Sending the mail through %1…</source>
        <translation>Письмо отправляется через %1…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Отмена отправки…</translation>
    </message>
    <message>
        <source>Send the report of the visit of %1 (Report.pdf) to %2?</source>
        <translation>Отправить отчёт о визите %1 (вложение Report.pdf) на адрес %2?</translation>
    </message>
    <message>
        <source>Send the bench&apos;s update request (nothing attached) to %1?</source>
        <translation>Отправить запрос обновления стенда (без вложений) на адрес %1?</translation>
    </message>
    <message>
        <source>The mail server %1 cannot be reached. Check that this computer is connected to the internet and that the sending address in mail.ini is right, then try again.</source>
        <translation>Почтовый сервер %1 недоступен. Проверьте, что компьютер подключён к интернету и что адрес отправителя в mail.ini указан верно, и повторите.</translation>
    </message>
    <message>
        <source>The mail server %1 could not prove who it is: its certificate is not trusted here or is made out for another name. Nothing was sent; ask whoever runs the mail account which server and certificate to use.</source>
        <translation>Почтовый сервер %1 не подтвердил свою подлинность: его сертификату здесь не доверяют или он выдан на другое имя. Ничего не отправлено; узнайте у того, кто ведёт почтовый ящик, какой сервер и сертификат использовать.</translation>
    </message>
    <message>
        <source>The mail server %1 refused the login. Check the address and the password in mail.ini.</source>
        <translation>Почтовый сервер %1 отказал во входе. Проверьте адрес и пароль в mail.ini.</translation>
    </message>
    <message>
        <source>The mail server %1 did not answer in time. Try again later; if it keeps happening, check the connection to the internet.</source>
        <translation>Почтовый сервер %1 не ответил вовремя. Повторите позже; если это повторяется, проверьте подключение к интернету.</translation>
    </message>
    <message>
        <source>Sending was cancelled. The mail may not have arrived.</source>
        <translation>Отправка отменена. Письмо могло не дойти.</translation>
    </message>
    <message>
        <source>The mail server %1 refused a recipient&apos;s address. Check the client&apos;s e-mail.</source>
        <translation>Почтовый сервер %1 не принял адрес получателя. Проверьте e-mail клиента.</translation>
    </message>
    <message>
        <source>No secure connection to the mail server %1 could be made. Check that the server takes mail on port 465 with TLS.</source>
        <translation>Не удалось установить защищённое соединение с почтовым сервером %1. Проверьте, что сервер принимает почту на порту 465 с TLS.</translation>
    </message>
    <message>
        <source>The mail server %1 did not take the mail. Try again later.</source>
        <translation>Почтовый сервер %1 не принял письмо. Повторите позже.</translation>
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
    <message>
        <source>This client has no visit to report: add a visit first.</source>
        <translation>У клиента нет визита для отчёта: сначала добавьте визит.</translation>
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
