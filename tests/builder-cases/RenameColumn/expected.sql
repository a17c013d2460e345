[MySQL]
ALTER TABLE CHILD CHANGE Tag Label VARCHAR(20)  NULL;

[MySQL reverse]
ALTER TABLE CHILD CHANGE Label Tag VARCHAR(20)  NULL;

[SQLServer]
EXEC sp_rename '[Child].[Tag]', 'Label', 'COLUMN';

[SQLServer reverse]
EXEC sp_rename '[Child].[Label]', 'Tag', 'COLUMN';

[Oracle]
ALTER TABLE "CHILD" RENAME COLUMN "TAG" TO "LABEL";

[Oracle reverse]
ALTER TABLE "CHILD" RENAME COLUMN "LABEL" TO "TAG";

[Access]
ALTER TABLE [CHILD] ADD [Label] varchar(20) NULL ;
ALTER TABLE [CHILD] DROP COLUMN Tag;

[Access reverse]
ALTER TABLE [CHILD] ADD [Tag] varchar(20) NULL ;
ALTER TABLE [CHILD] DROP COLUMN Label;

[SQLAnyWhere]
ALTER TABLE CHILD RENAME Tag TO Label;

[SQLAnyWhere reverse]
ALTER TABLE CHILD RENAME Label TO Tag;

[SQLite]
ALTER TABLE CHILD RENAME COLUMN Tag TO Label;

[SQLite reverse]
ALTER TABLE CHILD RENAME COLUMN Label TO Tag;

[PostgreSQL]
ALTER TABLE child RENAME COLUMN Tag TO Label;

[PostgreSQL reverse]
ALTER TABLE child RENAME COLUMN Label TO Tag;
