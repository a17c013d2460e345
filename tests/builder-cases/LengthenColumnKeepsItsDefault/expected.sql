[MySQL]
ALTER TABLE PARENT MODIFY Name VARCHAR(80) default 'it''s' NULL;

[MySQL reverse]
ALTER TABLE PARENT MODIFY Name VARCHAR(40) default 'it''s' NULL;

[SQLServer]
ALTER TABLE [Parent] ALTER COLUMN [Name] nvarchar(80)  NULL;

[SQLServer reverse]
ALTER TABLE [Parent] ALTER COLUMN [Name] nvarchar(40)  NULL;

[Oracle]
ALTER TABLE "PARENT" MODIFY("NAME" NVARCHAR2(80)  );

[Oracle reverse]
ALTER TABLE "PARENT" MODIFY("NAME" NVARCHAR2(40)  );

[Access]

[Access reverse]

[SQLAnyWhere]
ALTER TABLE PARENT MODIFY Name nvarchar(80)  NULL;

[SQLAnyWhere reverse]
ALTER TABLE PARENT MODIFY Name nvarchar(40)  NULL;

[SQLite]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_PARENT (Id INTEGER  NOT NULL,Code VARCHAR(10)  NOT NULL,Name NVARCHAR(80) default 'it''s' NULL,Price NUMERIC(10, 2) default 0 NULL,Flag BIT default '1' NOT NULL,Hash VARBINARY(16)  NULL,Stamp VARBINARY(8)  NULL,Created DATETIME  NULL,Notes TEXT  NULL, CONSTRAINT PK_Parent PRIMARY KEY (Id), CONSTRAINT UQ_Parent_Code UNIQUE (Code));
INSERT INTO qv_new_PARENT (Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes) SELECT Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes FROM PARENT;
DROP TABLE PARENT;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_PARENT RENAME TO PARENT;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Parent_Name ON PARENT (Name,Price DESC);
PRAGMA foreign_key_check(PARENT);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[SQLite reverse]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_PARENT (Id INTEGER  NOT NULL,Code VARCHAR(10)  NOT NULL,Name NVARCHAR(40) default 'it''s' NULL,Price NUMERIC(10, 2) default 0 NULL,Flag BIT default '1' NOT NULL,Hash VARBINARY(16)  NULL,Stamp VARBINARY(8)  NULL,Created DATETIME  NULL,Notes TEXT  NULL, CONSTRAINT PK_Parent PRIMARY KEY (Id), CONSTRAINT UQ_Parent_Code UNIQUE (Code));
INSERT INTO qv_new_PARENT (Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes) SELECT Id, Code, Name, Price, Flag, Hash, Stamp, Created, Notes FROM PARENT;
DROP TABLE PARENT;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_PARENT RENAME TO PARENT;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Parent_Name ON PARENT (Name,Price DESC);
PRAGMA foreign_key_check(PARENT);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[PostgreSQL]
ALTER TABLE parent ALTER COLUMN Name TYPE VARCHAR(80) USING Name::VARCHAR(80);

[PostgreSQL reverse]
ALTER TABLE parent ALTER COLUMN Name TYPE VARCHAR(40) USING Name::VARCHAR(40);
