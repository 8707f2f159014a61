<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Backup</name>
    <message>
        <source>there is not enough room on the disk</source>
        <translation>на диске не хватает места</translation>
    </message>
    <message>
        <source>the store&apos;s folder may not be written to</source>
        <translation>в папку базы нельзя записывать</translation>
    </message>
    <message>
        <source>the store is not open</source>
        <translation>база не открыта</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>файл повреждён</translation>
    </message>
    <message>
        <source>table %1 has no field %2</source>
        <translation>в таблице %1 нет поля %2</translation>
    </message>
    <message>
        <source>it has no settings row</source>
        <translation>в ней нет строки настроек</translation>
    </message>
    <message>
        <source>There is not enough room on the disk for the backup &quot;%1&quot;. The store and the earlier backups are as they were.</source>
        <translation>На диске не хватает места для резервной копии «%1». База и прежние копии остались как были.</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; cannot be written: the folder may not be written to. The store and the earlier backups are as they were.</source>
        <translation>Резервную копию «%1» записать нельзя: в эту папку нельзя записывать. База и прежние копии остались как были.</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; could not be made: %2. The store and the earlier backups are as they were.</source>
        <translation>Резервную копию «%1» сделать не удалось: %2. База и прежние копии остались как были.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is no whole backup of the store (%2). Nothing was changed.</source>
        <translation>Файл «%1» — не целая резервная копия базы (%2). Ничего не изменено.</translation>
    </message>
    <message>
        <source>The store could not be restored from &quot;%1&quot;: %2. The store is as it was.</source>
        <translation>Базу не удалось восстановить из «%1»: %2. База осталась как была.</translation>
    </message>
    <message>
        <source>there is no table %1</source>
        <translation>в ней нет таблицы %1</translation>
    </message>
    <message>
        <source>it holds the %1, which the program never makes</source>
        <translation>в нём есть объект %1, какого программа никогда не создаёт</translation>
    </message>
    <message>
        <source>table %1 carries rules the program never makes</source>
        <translation>таблица %1 несёт правила, каких программа никогда не создаёт</translation>
    </message>
    <message>
        <source>it holds the index %1, which the program never makes</source>
        <translation>в нём есть индекс %1, какого программа никогда не создаёт</translation>
    </message>
    <message>
        <source>table %1, record %2, field %3: %4</source>
        <translation>таблица %1, запись %2, поле %3: %4</translation>
    </message>
    <message>
        <source>the text is longer than %1 characters</source>
        <translation>текст длиннее %1 знаков</translation>
    </message>
    <message>
        <source>two records have this number</source>
        <translation>этот номер у двух записей</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no record number</source>
        <translation>«%1» — не номер записи</translation>
    </message>
    <message>
        <source>the table has no such field</source>
        <translation>в таблице нет такого поля</translation>
    </message>
    <message>
        <source>it holds no bytes</source>
        <translation>в нём не двоичные данные</translation>
    </message>
    <message>
        <source>its rows are not those it was made with: the file was damaged or changed since</source>
        <translation>её записи не те, с которыми она была сделана: файл с тех пор повреждён или изменён</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Прервано.</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>there is no table %1</source>
        <translation>в нём нет таблицы %1</translation>
    </message>
    <message>
        <source>table %1 has no field %2</source>
        <translation>в таблице %1 нет поля %2</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; cannot be opened: a session named %2 is already open.</source>
        <translation>Не удалось открыть файл хранилища «%1»: сеанс с именем %2 уже открыт.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; already exists.</source>
        <translation>Файл хранилища «%1» уже существует.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be made.</source>
        <translation>Не удалось создать папку «%1».</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; cannot be made: %2</source>
        <translation>Не удалось создать файл хранилища «%1»: %2</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; is read-only, so nothing can be saved in it. Allow writing to the file (clear its read-only mark, or give your user the right to change it), then try again.</source>
        <translation>Файл хранилища «%1» доступен только для чтения, поэтому в нём ничего нельзя сохранить. Разрешите запись в файл (снимите атрибут «только чтение» или дайте своему пользователю право изменять его) и повторите попытку.</translation>
    </message>
    <message>
        <source>The disk that holds the store file &quot;%1&quot; is full, so nothing can be saved. Free some space on that disk, then try again.</source>
        <translation>Диск, на котором лежит файл хранилища «%1», заполнен, поэтому ничего нельзя сохранить. Освободите место на этом диске и повторите попытку.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; cannot be read or written: %2. Check that its disk is connected and working and that your user may read and change the file, then try again.</source>
        <translation>Не удаётся прочитать или записать файл хранилища «%1»: %2. Проверьте, что диск подключён и исправен и что у вашего пользователя есть право читать и изменять этот файл, и повторите попытку.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; is missing: its folder does not exist.</source>
        <translation>Файл хранилища «%1» отсутствует: нет его папки.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; is missing.</source>
        <translation>Файл хранилища «%1» отсутствует.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; is damaged: %2. Close the program and put the backup copy of this file in its place; do not go on working with the damaged file.</source>
        <translation>Файл хранилища «%1» повреждён: %2. Закройте программу и положите на его место резервную копию этого файла; не продолжайте работу с повреждённым файлом.</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; has no settings row (its table dt_brovo is empty), so the trace colours and the saved positions are gone. Put the backup copy of this file in its place, or move the file away and make a new, empty store with the command: brx-makestore &quot;%2&quot;</source>
        <translation>В файле хранилища «%1» нет строки настроек (его таблица dt_brovo пуста), поэтому цвета графиков и сохранённые позиции утрачены. Положите на его место резервную копию этого файла или уберите файл и создайте новое, пустое хранилище командой: brx-makestore &quot;%2&quot;</translation>
    </message>
    <message>
        <source>The store file &quot;%1&quot; is in use by another program, which keeps it locked. Close the other program that has the store open, then try again. The file itself needs no repair: do not put a backup copy over it.</source>
        <translation>Файл хранилища «%1» занят другой программой, которая держит его заблокированным. Закройте другую программу, открывшую хранилище, и повторите попытку. Сам файл исправлять не нужно: не записывайте поверх него резервную копию.</translation>
    </message>
    <message>
        <source>The folder &quot;%2&quot; that holds the store file &quot;%1&quot; is not writable, so nothing can be saved: each save makes a short-lived file beside the store. Give your user the right to write in that folder, then try again.</source>
        <translation>В папку «%2», где лежит файл хранилища «%1», запись запрещена, поэтому ничего нельзя сохранить: при каждом сохранении рядом с хранилищем создаётся временный файл. Дайте своему пользователю право записи в эту папку и повторите попытку.</translation>
    </message>
    <message>
        <source>If the store was moved or lost, put its backup copy back as &quot;%1&quot;. To start with a new, empty store instead, make one with the command: brx-makestore &quot;%2&quot;</source>
        <translation>Если хранилище перемещено или утеряно, верните его резервную копию на место, в файл «%1». Чтобы вместо этого начать с нового, пустого хранилища, создайте его командой: brx-makestore &quot;%2&quot;</translation>
    </message>
    <message>
        <source>The store %1 cannot be opened: a session named %2 is already open.</source>
        <translation>Не удалось открыть хранилище %1: сеанс с именем %2 уже открыт.</translation>
    </message>
    <message>
        <source>The store %1 already exists.</source>
        <translation>Хранилище %1 уже существует.</translation>
    </message>
    <message>
        <source>The store %1 cannot be made: %2</source>
        <translation>Не удалось создать хранилище %1: %2</translation>
    </message>
    <message>
        <source>The store on the server %1 cannot be reached: %2. Check that the server runs and that this computer is connected to it, then try again.</source>
        <translation>Хранилище на сервере %1 недоступно: %2. Проверьте, что сервер работает и этот компьютер подключён к нему, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The server %1 refused the login of the user &quot;%2&quot;: %3. Check the user in the store&apos;s settings file and its password in the password file of this computer, then try again.</source>
        <translation>Сервер %1 отказал во входе пользователю «%2»: %3. Проверьте имя пользователя в файле настроек хранилища и его пароль в файле паролей этого компьютера, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The connection to the store on the server %1 was lost: %2. What was being saved has not been stored. Try again once the server can be reached; the program connects again by itself.</source>
        <translation>Связь с хранилищем на сервере %1 потеряна: %2. То, что сохранялось, не записано. Повторите попытку, когда сервер станет доступен: программа подключится снова сама.</translation>
    </message>
    <message>
        <source>The database %1 holds no whole store of this program: %2. Make the store&apos;s tables with the command: brx-makestore &quot;%3&quot;</source>
        <translation>База данных %1 не содержит полного хранилища этой программы: %2. Создайте таблицы хранилища командой: brx-makestore &quot;%3&quot;</translation>
    </message>
    <message>
        <source>The user &quot;%2&quot; may not change the table %3 of the store on the server %1. Give that user the right to read and change the store&apos;s tables, then try again.</source>
        <translation>Пользователю «%2» не разрешено изменять таблицу %3 хранилища на сервере %1. Дайте этому пользователю право читать и изменять таблицы хранилища, затем повторите попытку.</translation>
    </message>
    <message>
        <source>The store on the server %1 has no settings row (its table dt_brovo is empty). Restore the database from its backup, or make the store anew with the command: brx-makestore &quot;%2&quot;</source>
        <translation>В хранилище на сервере %1 нет строки настроек (его таблица dt_brovo пуста). Восстановите базу данных из резервной копии или создайте хранилище заново командой: brx-makestore &quot;%2&quot;</translation>
    </message>
    <message>
        <source>The store %1 cannot be opened: the database driver %2 is not installed with the program.</source>
        <translation>Не удалось открыть хранилище %1: драйвер базы данных %2 не установлен вместе с программой.</translation>
    </message>
    <message>
        <source>The server %1 has no database &quot;%2&quot;. Have the database made on the server, then make the store&apos;s tables in it with the command: brx-makestore &quot;%3&quot;</source>
        <translation>На сервере %1 нет базы данных «%2». Попросите создать эту базу данных на сервере, затем создайте в ней таблицы хранилища командой: brx-makestore &quot;%3&quot;</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>сервер закрыл соединение</translation>
    </message>
    <message>
        <source>it has not answered for %1 s</source>
        <translation>он не отвечает уже %1 с</translation>
    </message>
    <message>
        <source>the database engine gave no reason</source>
        <translation>СУБД не сообщила причину</translation>
    </message>
    <message>
        <source>The store refused the action without giving a reason.</source>
        <translation>Хранилище отказало в действии, не сообщив причину.</translation>
    </message>
    <message>
        <source>it has no field %1</source>
        <translation>в ней нет поля %1</translation>
    </message>
    <message>
        <source>The store %1 has no table %2 for the workshop settings, and it could not be added: %3. Until it is, those settings keep their defaults. Open the store once with a user allowed to make tables (the store&apos;s owner) to add it.</source>
        <translation>В хранилище %1 нет таблицы %2 для настроек мастерской, и её не удалось добавить: %3. Пока её нет, эти настройки остаются по умолчанию. Чтобы добавить её, откройте хранилище один раз под пользователем, которому разрешено создавать таблицы (владельцем хранилища).</translation>
    </message>
    <message>
        <source>The table %2 for the workshop settings of the store %1 cannot be used: %3. Those settings keep their defaults.</source>
        <translation>Таблицу %2 для настроек мастерской хранилища %1 нельзя использовать: %3. Эти настройки остаются по умолчанию.</translation>
    </message>
    <message>
        <source>The user &quot;%2&quot; may not read the table %3 for the workshop settings of the store %1, so those settings keep their defaults. Give that user the right to read and change the table.</source>
        <translation>Пользователю «%2» не разрешено читать таблицу %3 с настройками мастерской хранилища %1, поэтому эти настройки остаются по умолчанию. Дайте этому пользователю право читать и изменять эту таблицу.</translation>
    </message>
    <message>
        <source>The workshop settings of the store %1 cannot be changed from this workplace: its user may not change the table %2.</source>
        <translation>Настройки мастерской хранилища %1 нельзя изменить с этого рабочего места: его пользователю не разрешено изменять таблицу %2.</translation>
    </message>
    <message>
        <source>The workshop setting &quot;%1&quot; is longer than the %2 characters the store keeps.</source>
        <translation>Настройка мастерской «%1» длиннее %2 символов, которые вмещает хранилище.</translation>
    </message>
    <message>
        <source>the wait for its answer was cancelled</source>
        <translation>ожидание его ответа отменено</translation>
    </message>
    <message>
        <source>The program is still waiting for the store on the server %1. Try again once that wait is over.</source>
        <translation>Программа ещё ждёт хранилище на сервере %1. Повторите, когда это ожидание закончится.</translation>
    </message>
</context>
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
        <translation>Таблица %1 не может применить фильтр «%2»: фильтр имеет вид Поле=число или Поле=&apos;текст&apos;, где поле — одно из полей таблицы.</translation>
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
    <message>
        <source>Another workplace has changed this record of table %1 since it was read, so your change was not saved. The record now shows what is stored; make your change again if it is still needed.</source>
        <translation>Другое рабочее место изменило эту запись таблицы %1 после того, как она была прочитана, поэтому ваше изменение не сохранено. Теперь запись показывает то, что хранится; внесите изменение снова, если оно ещё нужно.</translation>
    </message>
    <message>
        <source>Another workplace has deleted this record of table %1, so your change was not saved.</source>
        <translation>Другое рабочее место удалило эту запись таблицы %1, поэтому ваше изменение не сохранено.</translation>
    </message>
    <message>
        <source>Stored now: %1</source>
        <translation>Сейчас хранится: %1</translation>
    </message>
    <message>
        <source>the record was read without its blobs.</source>
        <translation>запись прочитана без двоичных полей.</translation>
    </message>
    <message>
        <source>a blob field cannot select records.</source>
        <translation>по двоичному полю записи не отбираются.</translation>
    </message>
    <message>
        <source>Another client is already stored without a registration number: type this client&apos;s number.</source>
        <translation>Другой клиент уже записан без гос. номера: введите номер этого клиента.</translation>
    </message>
    <message>
        <source>The registration number &quot;%1&quot; is already used by another client.</source>
        <translation>Гос. номер «%1» уже записан у другого клиента.</translation>
    </message>
    <message>
        <source>only text fields can be searched.</source>
        <translation>искать можно только в текстовых полях.</translation>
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
    <message>
        <source>the text is longer than %1 characters.</source>
        <translation>текст длиннее %1 знаков.</translation>
    </message>
    <message>
        <source>%1 MB is more than the %2 MB the field takes.</source>
        <translation>%1 МБ — больше %2 МБ, которые вмещает поле.</translation>
    </message>
</context>
</TS>
