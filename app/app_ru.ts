<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FormSetup</name>
    <message>
        <source>Mail account…</source>
        <translation>Учётная запись почты…</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>BrX-Terminal is already running with the store in folder &quot;%1&quot;. Switch to its window; this copy ends.</source>
        <translation>BrX-Terminal уже работает с хранилищем в папке «%1». Перейдите в его окно; эта копия программы завершается.</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>Bench %1 on USB: no data from it</source>
        <translation>Стенд %1 на USB: данные от него не поступают</translation>
    </message>
    <message>
        <source>Bench %1 on USB</source>
        <translation>Стенд %1 подключён по USB</translation>
    </message>
    <message>
        <source>Bench on WiFi: its state is shown; the keys work only over USB</source>
        <translation>Стенд по WiFi: показывается его состояние; клавиши работают только по USB</translation>
    </message>
    <message>
        <source>No bench: connect the bench by USB; the keys do nothing until then</source>
        <translation>Стенд не подключён: подключите стенд по USB; до тех пор клавиши не действуют</translation>
    </message>
    <message>
        <source>Demo bench %1: simulated by the program, no real bench is connected</source>
        <translation>Демонстрационный стенд %1: его имитирует программа, настоящий стенд не подключён</translation>
    </message>
    <message>
        <source>No bench: the USB devices of this computer cannot be listed (%1); start the program with --demo to try it without one</source>
        <translation>Нет стенда: список USB-устройств этого компьютера получить нельзя (%1); чтобы попробовать программу без стенда, запустите её с --demo</translation>
    </message>
</context>
<context>
    <name>StoreSession</name>
    <message>
        <source>The places of the current client and etalon cannot be saved in &quot;%1&quot;.</source>
        <translation>Не удалось сохранить положение текущего клиента и эталона в «%1».</translation>
    </message>
</context>
<context>
    <name>brx::Backups</name>
    <message>
        <source>Backups</source>
        <translation>Резервные копии</translation>
    </message>
    <message>
        <source>Backups of the workshop&apos;s store</source>
        <translation>Резервные копии базы мастерской</translation>
    </message>
    <message>
        <source>Make a backup…</source>
        <translation>Сделать резервную копию…</translation>
    </message>
    <message>
        <source>Restore from a backup…</source>
        <translation>Восстановить из резервной копии…</translation>
    </message>
    <message>
        <source>Daily backups to keep…</source>
        <translation>Сколько хранить ежедневных копий…</translation>
    </message>
    <message>
        <source>Daily backup</source>
        <translation>Ежедневная копия</translation>
    </message>
    <message>
        <source>A backup or restore is under way; try again when it is over.</source>
        <translation>Идёт резервное копирование или восстановление; повторите, когда оно закончится.</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервная копия</translation>
    </message>
    <message>
        <source>The backup was saved in &quot;%1&quot;.</source>
        <translation>Резервная копия сохранена в «%1».</translation>
    </message>
    <message>
        <source>Checking the backup</source>
        <translation>Проверка резервной копии</translation>
    </message>
    <message>
        <source>Restore the store from the backup of %1?
It holds %2 clients, %3 visits and %4 etalons.
The store as it is now is kept as the backup &quot;%5&quot; first.</source>
        <translation>Восстановить базу из резервной копии от %1?
В ней клиентов: %2, посещений: %3, эталонов: %4.
Нынешняя база сначала будет сохранена как резервная копия «%5».</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>The store was restored from the backup of %1.</source>
        <translation>База восстановлена из резервной копии от %1.</translation>
    </message>
    <message>
        <source>The number of daily backups cannot be saved in the folder &quot;%1&quot;.</source>
        <translation>Число ежедневных копий нельзя сохранить в папке «%1».</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Calls off the backup or restore; the store stays as it was</source>
        <translation>Прерывает копирование или восстановление; база остаётся прежней</translation>
    </message>
    <message>
        <source>This backup was made before backups carried a checksum: each of its values was checked, but damage that left the values readable cannot be told.</source>
        <translation>Эта копия сделана до того, как копии стали нести контрольную сумму: каждое её значение проверено, но повреждение, после которого значения остались читаемыми, обнаружить нельзя.</translation>
    </message>
    <message>
        <source>The restore was called off; the store is as it was.</source>
        <translation>Восстановление прервано; база осталась прежней.</translation>
    </message>
    <message>
        <source>Backups (*.brx-backup)</source>
        <translation>Резервные копии (*.brx-backup)</translation>
    </message>
    <message>
        <source>Make a backup</source>
        <translation>Сделать резервную копию</translation>
    </message>
    <message>
        <source>Restore from a backup</source>
        <translation>Восстановить из резервной копии</translation>
    </message>
    <message>
        <source>Daily backups to keep:</source>
        <translation>Сколько хранить ежедневных копий:</translation>
    </message>
</context>
<context>
    <name>brx::FormMain</name>
    <message>
        <source>The workshop&apos;s tolerance %1 is no usable value: its default is used.</source>
        <translation>Допуск мастерской %1 задан непригодным значением: используется значение по умолчанию.</translation>
    </message>
    <message>
        <source>Export the visit</source>
        <translation>Экспорт визита</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Freeze</source>
        <translation>Стоп-кадр</translation>
    </message>
    <message>
        <source>Hold the scope still while the bench streams</source>
        <translation>Остановить картинку осциллографа, пока стенд продолжает передачу</translation>
    </message>
    <message>
        <source>Opening points</source>
        <translation>Точки открытия</translation>
    </message>
    <message>
        <source>Mark where each injector opens on its trace</source>
        <translation>Отметить на кривой каждой форсунки момент её открытия</translation>
    </message>
    <message>
        <source>The scope as it is shown, as a picture (PNG)</source>
        <translation>Осциллограф, как он показан сейчас, — в картинку (PNG)</translation>
    </message>
    <message>
        <source>Save the picture</source>
        <translation>Сохранить картинку</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Картинки PNG (*.png)</translation>
    </message>
    <message>
        <source>The curves on the scope to a CSV file</source>
        <translation>Кривые осциллографа — в файл CSV</translation>
    </message>
</context>
<context>
    <name>brx::MailAccountPage</name>
    <message>
        <source>Mail account</source>
        <translation>Учётная запись почты</translation>
    </message>
    <message>
        <source>Sending address</source>
        <translation>Адрес отправителя</translation>
    </message>
    <message>
        <source>Mail server</source>
        <translation>Почтовый сервер</translation>
    </message>
    <message>
        <source>TLS (port 465)</source>
        <translation>TLS (порт 465)</translation>
    </message>
    <message>
        <source>STARTTLS (port 587)</source>
        <translation>STARTTLS (порт 587)</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Защита</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Move the password into the system&apos;s secret store</source>
        <translation>Перенести пароль в хранилище паролей системы</translation>
    </message>
    <message>
        <source>Send a test message</source>
        <translation>Отправить пробное письмо</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>The password is kept in the system&apos;s secret store.</source>
        <translation>Пароль хранится в хранилище паролей системы.</translation>
    </message>
    <message>
        <source>The password is kept in the file &quot;%1&quot;.</source>
        <translation>Пароль хранится в файле «%1».</translation>
    </message>
    <message>
        <source>Enter the sending address first.</source>
        <translation>Сначала введите адрес отправителя.</translation>
    </message>
    <message>
        <source>BrX-Terminal: test message</source>
        <translation>BrX-Terminal: пробное письмо</translation>
    </message>
    <message>
        <source>This message was sent by BrX-Terminal to try its mail account. The account works.</source>
        <translation>Это письмо отправлено программой BrX-Terminal для проверки почтового ящика. Ящик работает.</translation>
    </message>
    <message>
        <source>The test message was sent to %1 through %2 (port %3). Check that it has arrived.</source>
        <translation>Пробное письмо отправлено на %1 через %2 (порт %3). Проверьте, что оно пришло.</translation>
    </message>
    <message>
        <source>The mail account was saved; its password is kept in the file.</source>
        <translation>Учётная запись почты сохранена; пароль хранится в файле.</translation>
    </message>
    <message>
        <source>The mail account was saved; its password is kept in the system&apos;s secret store.</source>
        <translation>Учётная запись почты сохранена; пароль хранится в хранилище паролей системы.</translation>
    </message>
    <message>
        <source>The password was moved into the system&apos;s secret store and out of the file.</source>
        <translation>Пароль перенесён в хранилище паролей системы и удалён из файла.</translation>
    </message>
</context>
</TS>
