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
        <source>The file &quot;%1&quot; cannot be read: %2</source>
        <translation>Не удаётся прочитать файл &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>The certificate file &quot;%1&quot; cannot be read: %2</source>
        <translation>Не удаётся прочитать файл сертификатов &quot;%1&quot;: %2</translation>
    </message>
</context>
</TS>
