<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>EtalonPhoto</name>
    <message>
        <source>The etalon&apos;s photo cannot be written to the file &quot;%1&quot;, so it cannot be shown. Make sure the folder allows making and changing files and the disk has free space, then try again.</source>
        <translation>Не удалось записать фото эталона в файл «%1», поэтому его нельзя показать. Проверьте, что в папке можно создавать и изменять файлы и что на диске есть свободное место, и повторите попытку.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read, so the etalon&apos;s photo stays as it was.</source>
        <translation>Не удалось прочитать файл «%1», поэтому фото эталона осталось прежним.</translation>
    </message>
    <message>
        <source>The etalon&apos;s photo is not a picture this program can show (file &quot;%1&quot;). Choose another photo for the etalon: a JPEG or PNG file.</source>
        <translation>Фото эталона не является изображением, которое программа может показать (файл «%1»). Выберите для эталона другое фото — файл JPEG или PNG.</translation>
    </message>
</context>
<context>
    <name>FormImage</name>
    <message>
        <source>The photo &quot;%1&quot; cannot be shown: it is missing or is not a picture this program can read.</source>
        <translation>Не удалось показать фото «%1»: файла нет или это не изображение, которое программа может прочитать.</translation>
    </message>
</context>
<context>
    <name>PhotoBox</name>
    <message>
        <source>The photo is %1 × %2 pixels, more than this program can open: at most about %3 million pixels, such as %4 × %4. Choose a smaller photo for the etalon.</source>
        <translation>Фото размером %1 × %2 пикселей больше, чем программа может открыть: не более примерно %3 млн пикселей, например %4 × %4. Выберите для эталона фото поменьше.</translation>
    </message>
</context>
<context>
    <name>brx::EtalonPage</name>
    <message>
        <source>right button: load a photo</source>
        <translation>правая кнопка — загрузить фото</translation>
    </message>
    <message>
        <source>Find: name, car, engine (Ctrl+F)</source>
        <translation>Найти: название, автомобиль, двигатель (Ctrl+F)</translation>
    </message>
</context>
</TS>
