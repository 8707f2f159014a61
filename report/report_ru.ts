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
        <source>The mail server %1 could not prove who it is: its certificate is not trusted here or is made out for another name. Nothing was sent; ask whoever runs the mail account which server and certificate to use.</source>
        <translation>Почтовый сервер %1 не подтвердил свою подлинность: его сертификату здесь не доверяют или он выдан на другое имя. Ничего не отправлено; узнайте у того, кто ведёт почтовый ящик, какой сервер и сертификат использовать.</translation>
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
        <source>The mail server %1 did not take the mail. Try again later.</source>
        <translation>Почтовый сервер %1 не принял письмо. Повторите позже.</translation>
    </message>
    <message>
        <source>No mail account is set up. Set it up in the settings (&quot;Mail account&quot;); it is kept in the file &quot;%1&quot;.</source>
        <translation>Почтовый ящик для отправки не настроен. Настройте его в настройках («Учётная запись почты»); настройки хранятся в файле «%1».</translation>
    </message>
    <message>
        <source>No password is kept for the mail account %1. Enter it in the settings (&quot;Mail account&quot;) and save.</source>
        <translation>Пароль почтового ящика %1 нигде не сохранён. Введите его в настройках («Учётная запись почты») и сохраните.</translation>
    </message>
    <message>
        <source>The password of the mail account cannot be read from the system&apos;s secret store: %1. Start the desktop&apos;s keyring, or keep the password in the file in the settings (&quot;Mail account&quot;).</source>
        <translation>Пароль почтового ящика не удаётся прочитать из хранилища паролей системы: %1. Запустите хранилище паролей рабочего стола или сохраните пароль в файле в настройках («Учётная запись почты»).</translation>
    </message>
    <message>
        <source>The system&apos;s secret store cannot be reached: %1</source>
        <translation>Хранилище паролей системы недоступно: %1</translation>
    </message>
    <message>
        <source>No password is kept for this account.</source>
        <translation>Пароль для этого ящика не сохранён.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written: %2</source>
        <translation>Не удаётся записать файл «%1»: %2</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be made readable by its owner alone.</source>
        <translation>Не удаётся сделать файл «%1» доступным только его владельцу.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be written.</source>
        <translation>Не удаётся записать файл «%1».</translation>
    </message>
    <message>
        <source>The system&apos;s secret store cannot keep the password: %1

Keep the password in the file &quot;%2&quot; instead, readable by you alone? Anyone who can read your files as you can read it there.</source>
        <translation>Хранилище паролей системы не может сохранить пароль: %1

Сохранить пароль в файле «%2», доступном для чтения только вам? Его сможет прочитать любой, кто имеет доступ к вашим файлам от вашего имени.</translation>
    </message>
    <message>
        <source>The password was not kept. The mail account cannot send until it is.</source>
        <translation>Пароль не сохранён. Пока он не сохранён, почта отправляться не будет.</translation>
    </message>
    <message>
        <source>The system&apos;s secret store cannot keep the password: %1
The password stays in the file &quot;%2&quot;.</source>
        <translation>Хранилище паролей системы не может сохранить пароль: %1
Пароль остаётся в файле «%2».</translation>
    </message>
    <message>
        <source>The mail server %1 cannot be reached. Check that this computer is connected to the internet and that the server and the port of the mail account in the settings are right, then try again.</source>
        <translation>Почтовый сервер %1 недоступен. Проверьте, что компьютер подключён к интернету и что сервер и порт почтового ящика в настройках указаны верно, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The mail server %1 refused the login. Check the login and the password of the mail account in the settings.</source>
        <translation>Почтовый сервер %1 отклонил вход. Проверьте логин и пароль почтового ящика в настройках.</translation>
    </message>
    <message>
        <source>The mail server %1 does not offer STARTTLS on port %2, and nothing is sent unencrypted. Choose the port and the security the server&apos;s provider names.</source>
        <translation>Почтовый сервер %1 не предлагает STARTTLS на порту %2, а без шифрования ничего не отправляется. Выберите порт и защиту, которые указывает почтовая служба.</translation>
    </message>
    <message>
        <source>No secure connection to the mail server %1 could be made. Check that the server takes mail on port %2 with STARTTLS.</source>
        <translation>Не удалось установить защищённое соединение с почтовым сервером %1. Проверьте, что сервер принимает почту на порту %2 с STARTTLS.</translation>
    </message>
    <message>
        <source>No secure connection to the mail server %1 could be made. Check that the server takes mail on port %2 with TLS.</source>
        <translation>Не удалось установить защищённое соединение с почтовым сервером %1. Проверьте, что сервер принимает почту на порту %2 с TLS.</translation>
    </message>
    <message>
        <source>address (%1)</source>
        <translation>адрес (%1)</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; in the field %2 is no mail address: it may hold no angle brackets, commas, semicolons, spaces or line breaks. Correct the field and try again.</source>
        <translation>Адрес «%1» в поле %2 — не почтовый адрес: в нём не может быть угловых скобок, запятых, точек с запятой, пробелов и переводов строки. Исправьте поле и повторите.</translation>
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
