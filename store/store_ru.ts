<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Table</name>
    <message>
        <source>Table %1 is not open.</source>
        <translation>Таблица %1 не открыта.</translation>
    </message>
    <message>
        <source>Table %1 has no field &quot;%2&quot;.</source>
        <translation>В таблице %1 нет поля «%2».</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot; of table %2 cannot be set: the record is not in edit or insert state.</source>
        <translation>Поле «%1» таблицы %2 нельзя изменить: запись не находится в режиме правки или вставки.</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot; of table %2 is assigned by the store and cannot be set.</source>
        <translation>Поле «%1» таблицы %2 заполняется хранилищем, и его нельзя изменить.</translation>
    </message>
    <message>
        <source>Field &quot;%1&quot; of table %2: %3</source>
        <translation>Поле «%1» таблицы %2: %3</translation>
    </message>
    <message>
        <source>Table %1 cannot be opened: the store is not open.</source>
        <translation>Не удалось открыть таблицу %1: хранилище не открыто.</translation>
    </message>
    <message>
        <source>Table %1 has no record to edit.</source>
        <translation>В таблице %1 нет записи для правки.</translation>
    </message>
    <message>
        <source>Table %1 has no record to delete.</source>
        <translation>В таблице %1 нет записи для удаления.</translation>
    </message>
    <message>
        <source>Table %1 cannot use the filter &quot;%2&quot;: a filter is Field=number or Field=&apos;text&apos; with a field of the table.</source>
        <translation>Таблица %1 не может применить фильтр «%2»: фильтр имеет вид Поле=число или Поле='текст', где поле — одно из полей таблицы.</translation>
    </message>
    <message>
        <source>Table %1 cannot use the filter &quot;%2&quot;: the number is too large.</source>
        <translation>Таблица %1 не может применить фильтр «%2»: число слишком велико.</translation>
    </message>
    <message>
        <source>the field is not a blob.</source>
        <translation>это поле не двоичное.</translation>
    </message>
    <message>
        <source>The blob stream on field &quot;%1&quot; is closed.</source>
        <translation>Поток двоичных данных поля «%1» закрыт.</translation>
    </message>
</context>
<context>
    <name>Values</name>
    <message>
        <source>&quot;%1&quot; is not a valid integer.</source>
        <translation>«%1» — не целое число.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid number.</source>
        <translation>«%1» — не число.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid date-time.</source>
        <translation>«%1» — не дата и время.</translation>
    </message>
    <message>
        <source>a blob cannot be read as text.</source>
        <translation>двоичные данные нельзя прочитать как текст.</translation>
    </message>
    <message>
        <source>%1 is out of the integer range.</source>
        <translation>%1 — вне диапазона целых чисел.</translation>
    </message>
    <message>
        <source>the field cannot be read as an integer.</source>
        <translation>поле нельзя прочитать как целое число.</translation>
    </message>
    <message>
        <source>the field cannot be read as a number.</source>
        <translation>поле нельзя прочитать как число.</translation>
    </message>
    <message>
        <source>the field cannot be read as a date-time.</source>
        <translation>поле нельзя прочитать как дату и время.</translation>
    </message>
    <message>
        <source>the text &quot;%1&quot; is longer than %2 characters.</source>
        <translation>текст «%1» длиннее %2 символов.</translation>
    </message>
    <message>
        <source>a blob cannot be set from text.</source>
        <translation>двоичное поле нельзя заполнить текстом.</translation>
    </message>
    <message>
        <source>the field cannot be set from an integer.</source>
        <translation>поле нельзя заполнить целым числом.</translation>
    </message>
    <message>
        <source>%1 is not a valid integer.</source>
        <translation>%1 — не целое число.</translation>
    </message>
    <message>
        <source>the field cannot be set from a number.</source>
        <translation>поле нельзя заполнить числом.</translation>
    </message>
    <message>
        <source>the field cannot be set from a date-time.</source>
        <translation>поле нельзя заполнить датой и временем.</translation>
    </message>
</context>
</TS>
