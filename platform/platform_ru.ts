<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Help</name>
    <message>
        <source>Cannot open the help file &quot;%1&quot;: no help viewer is available.</source>
        <translation>Не удалось открыть файл справки «%1»: нет программы для просмотра справки.</translation>
    </message>
    <message>
        <source>Cannot open the user guide &quot;%1&quot;: no web browser is available.</source>
        <translation>Не удалось открыть руководство пользователя «%1»: нет веб-браузера.</translation>
    </message>
    <message>
        <source>Cannot open the help file &quot;%1&quot;: there is no such file in the folder &quot;%2&quot;, and the user guide &quot;%3&quot; is missing too. Reinstall the program to get the guide back.</source>
        <translation>Не удалось открыть файл справки «%1»: в папке «%2» такого файла нет, и руководство пользователя «%3» тоже отсутствует. Переустановите программу, чтобы вернуть руководство.</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>The system&apos;s secret store did not answer.</source>
        <translation>Хранилище паролей системы не ответило.</translation>
    </message>
</context>
</TS>
